#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

Dialogs::~Dialogs() = default;

std::unique_ptr<QMessageBox> ErrorBox(QWidget *parent, const QString &title,
                                      const QString &text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString(),
                                           QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

void QtDialogs::ShowError(QWidget *parent, const QString &title, const QString &text) {
  ErrorBox(parent, title, text)->exec();
}

QString QtDialogs::GetOpenFileName(QWidget *parent) {
  // "*" rather than "*.*": here a key file often has no extension, and "*.*"
  // would hide it. The dialog only accepts existing files.
  return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                      QStringLiteral("All files (*)"));
}

bool QtDialogs::GetFont(QWidget *parent, QFont &font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, parent);
  if (ok) font = chosen;
  return ok;
}

QString QtDialogs::GetSaveFileName(QWidget *parent, const QString &filters,
                                   QString &selectedFilter) {
  // The dialog asks before it lets an existing file be replaced.
  return QFileDialog::getSaveFileName(parent, QString(), QString(), filters, &selectedFilter);
}

namespace {
QtDialogs RealDialogs;
Dialogs *Installed = nullptr;
}  // namespace

Dialogs &AppDialogs() { return Installed != nullptr ? *Installed : RealDialogs; }

void SetAppDialogs(Dialogs *dialogs) { Installed = dialogs; }
