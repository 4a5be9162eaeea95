#pragma once
// The window's modal dialogs behind one interface, so that tests can answer
// them without blocking on a real box.

#include <QFont>
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The pixels and the resolution of a picture to save.
struct PictureSize {
  int Width = 0;
  int Height = 0;
  int Dpi = 96;
};

class Dialogs {
 public:
  virtual ~Dialogs();
  // A modal error box with a single OK button.
  virtual void ShowError(QWidget *parent, const QString &title, const QString &text) = 0;
  // The name of an existing file, or the empty text when the user cancels.
  virtual QString GetOpenFileName(QWidget *parent) = 0;
  // Starts from font; true and the chosen font in font when the user confirms.
  virtual bool GetFont(QWidget *parent, QFont &font) = 0;
  // A name to save under, with the filter chosen of filters ("A (*.a);;B
  // (*.b)") in selectedFilter; the empty text when the user cancels.
  virtual QString GetSaveFileName(QWidget *parent, const QString &filters,
                                  QString &selectedFilter) = 0;
  // fileName exists: true when the user agrees to replace it.
  virtual bool ConfirmReplace(QWidget *parent, const QString &fileName) = 0;
  // Starts from size; true and the chosen size in size when the user confirms.
  // Unless answered otherwise, the size as it is.
  virtual bool GetPictureSize(QWidget *parent, PictureSize &size) {
    static_cast<void>(parent);
    static_cast<void>(size);
    return true;
  }
};

// The real boxes of the toolkit.
class QtDialogs : public Dialogs {
 public:
  void ShowError(QWidget *parent, const QString &title, const QString &text) override;
  QString GetOpenFileName(QWidget *parent) override;
  bool GetFont(QWidget *parent, QFont &font) override;
  QString GetSaveFileName(QWidget *parent, const QString &filters,
                          QString &selectedFilter) override;
  bool ConfirmReplace(QWidget *parent, const QString &fileName) override;
  bool GetPictureSize(QWidget *parent, PictureSize &size) override;
};

// The dialogs every handler uses. SetAppDialogs(nullptr) restores the real ones;
// the caller keeps ownership of what it installs.
Dialogs &AppDialogs();
void SetAppDialogs(Dialogs *dialogs);

// The extension a save dialog's filter names, "csv" of "CSV (*.csv)"; empty
// when it names none.
[[nodiscard]] QString FilterSuffix(const QString &Filter);

// The box ShowError shows. Plain text: a message often quotes what was typed,
// and "<b>5</b>" typed as a size must read as typed, not in bold.
[[nodiscard]] std::unique_ptr<QMessageBox> ErrorBox(QWidget *parent, const QString &title,
                                                    const QString &text);
