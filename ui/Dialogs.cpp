/*
 * Asks the user through modal Qt boxes, and keeps the one pointer that decides whether handlers
 * get these boxes or a substitute. The QtDialogs methods block until the box closes; where a
 * choice comes back through a reference parameter, it is written only after the user confirms, so
 * a cancelled box leaves the caller's value alone. Handlers go through AppDialogs, which returns
 * what SetAppDialogs installed last, or RealDialogs when that is null.
 */
#include "ui/Dialogs.h"

#include "ui/SlotwiseApplication.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>

// Defined out of line so that the class has one non-inline virtual function, which lets common
// ABIs emit its vtable in this object file alone.
Dialogs::~Dialogs() = default;

std::unique_ptr<QMessageBox> ErrorBox(QWidget *parent, const QString &title,
                                      const QString &text) {
  // Built with an empty text, so that the plain format is in place before the message arrives.
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString(),
                                           QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

void QtDialogs::ShowError(QWidget *parent, const QString &title, const QString &text) {
  // The temporary unique_ptr lives to the end of the statement, so the box outlasts exec and is
  // deleted right after it.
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
  // On Cancel getFont returns the font it started from; ok is what tells the two cases apart.
  const QFont chosen = QFontDialog::getFont(&ok, font, parent);
  if (ok) font = chosen;
  return ok;
}

QString QtDialogs::GetSaveFileName(QWidget *parent, const QString &filters,
                                   QString &selectedFilter) {
  // The dialog asks before it lets an existing file be replaced; it adds the
  // chosen filter's extension to a bare name first, so that the file it asks
  // about is the one written.
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "PNG (*.png);;SVG (*.svg)" becomes two filters, the first of them selected.
  dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  const auto follow = [&dialog](const QString &Filter) {
    dialog.setDefaultSuffix(FilterSuffix(Filter));
  };
  // filterSelected fires only when the user changes the filter, so follow is also called once by
  // hand for the filter selected at the start. With "CSV (*.csv)" a typed "runs" then becomes
  // "runs.csv".
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  follow(dialog.selectedNameFilter());
  // The second test guards constFirst below, which must not be called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().constFirst();
}

bool QtDialogs::ConfirmReplace(QWidget *parent, const QString &fileName) {
  QMessageBox box(QMessageBox::Warning, ErrorBoxTitle(), QString(),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(QFileInfo(fileName).fileName() +
              QStringLiteral(" already exists.\nDo you want to replace it?"));
  // Enter on the untouched box answers No, and so does closing it: only an explicit Yes replaces
  // the file.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// Width, height and resolution in three boxes, the chart's own size first.
bool QtDialogs::GetPictureSize(QWidget *parent, PictureSize &size) {
  QDialog box(parent);
  box.setObjectName(QStringLiteral("dlgPictureSize"));
  box.setWindowTitle(QStringLiteral("Picture size"));
  auto *form = new QFormLayout(&box);
  // The range comes before the value, since a new QSpinBox stops at 99 and would cut a larger one.
  // A value outside the range starts at the nearest bound: a resolution of 10 starts at 24. The
  // spinners are children of box and go with it.
  const auto spinner = [&](const char *Name, int Minimum, int Maximum, int Value) {
    auto *spin = new QSpinBox(&box);
    spin->setObjectName(QLatin1String(Name));
    spin->setRange(Minimum, Maximum);
    spin->setValue(std::clamp(Value, Minimum, Maximum));
    return spin;
  };
  QSpinBox *width = spinner("spnPictureWidth", 16, 20000, size.Width);
  QSpinBox *height = spinner("spnPictureHeight", 16, 20000, size.Height);
  QSpinBox *dpi = spinner("spnPictureDpi", 24, 1200, size.Dpi);
  form->addRow(QStringLiteral("&Width (pixels):"), width);
  form->addRow(QStringLiteral("&Height (pixels):"), height);
  form->addRow(QStringLiteral("&Resolution (DPI):"), dpi);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  form->addRow(buttons);
  if (box.exec() != QDialog::Accepted) return false;
  size = {width->value(), height->value(), dpi->value()};
  return true;
}

QString FilterSuffix(const QString &Filter) {
  // Matches a filter with a single plain extension: "Image (*.PNG)" gives "png". "All files (*)"
  // has no extension and "(*.png *.jpg)" has no closing bracket after the first, so both give the
  // empty text, and the save dialog then adds no suffix.
  static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.(\w+)\))"));
  const QRegularExpressionMatch match = pattern.match(Filter);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

namespace {
QtDialogs RealDialogs;
Dialogs *Installed = nullptr;
}  // namespace

// Looked up at every call, so a newly installed object answers from the next question on.
Dialogs &AppDialogs() { return Installed != nullptr ? *Installed : RealDialogs; }

void SetAppDialogs(Dialogs *dialogs) { Installed = dialogs; }
