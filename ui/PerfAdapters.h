#pragma once
// The speed test, the keys reader and the distribution test reach the window
// through these: the output pane as a line sink, the kept results and the
// charts as a record sink, the status bar's progress indicator, and the
// writing of saved files. The work itself runs on a thread of its own (BackgroundRun.h);
// these are used on the window's thread only.

#include "core/HashFunctions.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"
#include "perf/TableHandover.h"

#include <QByteArray>
#include <QStringList>

#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class ChartsPanel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

// Appends whole lines to the output pane. A line is shown as UTF-8 where its
// bytes are UTF-8 (the dash of a missing expectation), else one character a byte.
class ResultsSink final : public LineSink {
 public:
  explicit ResultsSink(QPlainTextEdit &Output) : Pane(Output) {}
  void AppendLine(std::string_view Line) override;

 private:
  QPlainTextEdit &Pane;
  bool EmptyLineHeld = false;
};

// What a distribution run hands to the first page, kept until the run ends:
// the first page is the window's alone and takes only the last table.
struct FirstPageTables {
  bool Begun = false;                // a function's test began
  HashFunction Secondary = nullptr;  // of the last function begun
  TableHandover Dump;                // the last table dumped; Table null: none

  void Keep(TableHandover &&Handed) {
    Begun = true;
    Secondary = Handed.Secondary;
    if (Handed.Table) Dump = std::move(Handed);
  }
};

// Keeps each run in Runs and draws it on Charts as its records arrive; keeps
// the tables a distribution run hands over in Tables.
class ChartedRecords final : public RecordSink {
 public:
  ChartedRecords(RunList &Kept, ChartsPanel &Drawn, FirstPageTables &Handed)
      : Runs(Kept), Charts(Drawn), Tables(Handed) {}
  void BeginRun(RunRecord Run) override;
  // Dropped when the output was cleared after its run began.
  void AddFunction(FunctionRecord Figures) override;
  void HandOver(TableHandover &&Table) override;
  // The keys file the next runs read, recorded in their settings.
  void SetKeysFile(std::string Name, std::optional<std::uint64_t> Bytes) {
    KeysFile = std::move(Name);
    KeysFileBytes = Bytes;
  }

 private:
  std::string KeysFile;
  std::optional<std::uint64_t> KeysFileBytes;
  RunList &Runs;
  ChartsPanel &Charts;
  FirstPageTables &Tables;
};

// Writes Bytes to FileName whole or not at all (QSaveFile): the empty text,
// or why it could not be written.
[[nodiscard]] QString WriteWholeFile(const QString &FileName, const QByteArray &Bytes);

// The format to save in, as a suffix of Suffixes: the chosen name's suffix
// when it is one of them, else the selected filter's ("CSV (*.csv)"), which is
// then added to FileName.
[[nodiscard]] QString SaveFormat(QString &FileName, const QString &SelectedFilter,
                                 const QStringList &Suffixes);

// A progress bar at the right of the status bar for as long as this object
// lives; the status bar's text (the keys file name) stays visible beside it.
class ProgressIndicator {
 public:
  ProgressIndicator(QStatusBar &StatusBar, QString Text);
  ~ProgressIndicator();
  ProgressIndicator(const ProgressIndicator &) = delete;
  ProgressIndicator &operator=(const ProgressIndicator &) = delete;

  void Show(const WorkProgress &Progress);

 private:
  QPointer<QProgressBar> Bar;  // the status bar's: it may go first when the window closes
  QString Activity;
};
