// The table page's random fill: at once, played on a timer, or on the worker
// thread for large tables.

#include "ui/TablePage.h"
#include "ui/TablePageSupport.h"

#include "page/FillKeys.h"
#include "page/RandomFill.h"
#include "ui/Controls.h"
#include "ui/FillPlay.h"
#include "ui/PerfAdapters.h"
#include "ui/ProbeWalk.h"
#include "ui/SlotwiseApplication.h"

#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace controls;
using table_page::NoLines;

// --- Fill ------------------------------------------------------------------------

// What a fill on the worker thread holds: the table, its key generator and,
// at the end, what it did. Shared with the thread, which may outlive the page.
struct TablePage::FillJob {
  std::unique_ptr<PageTable> Table;
  page::FillKeys Keys;
  page::FillOutcome Outcome;
};

bool TablePage::FillRunning() const noexcept { return Filling.has_value(); }

void TablePage::btnFillTableClick() {
  if (Ui.Play->Running()) {
    Ui.Play->Stop();
    return;
  }
  if (FillRun.Busy()) {
    FillRun.RequestStop();
    return;
  }
  PageViewAdapter view(Ui);
  const std::optional<page::FillPlan> plan = page::PlanFill(Page, view);
  if (plan) StartFill(*plan);
}

void TablePage::ShowFillGoing(bool Going) {
  Ui.btnFillTable->setText(Going ? Text("Stop") : Text("Fill"));
}

void TablePage::StartFill(const page::FillPlan &Plan) {
  Ui.Walk->Stop();
  FillSoFar = {};
  if (Plan.Mode == page::FillMode::Background) {
    StartBackgroundFill(Plan);
    return;
  }
  PageViewAdapter view(Ui);
  if (Plan.Mode == page::FillMode::AtOnce) {
    page::FillSome(Page, view, Plan, Plan.Wanted, FillSoFar);
    return;
  }
  // About three seconds of play, whatever the number of keys.
  const std::uint32_t perTick = std::max<std::uint32_t>(1, Plan.Wanted / 50);
  Filling = Plan;
  ShowFillGoing(true);
  Ui.Play->Start(
      [this, perTick] {
        PageViewAdapter tickView(Ui);
        const bool over = !Filling || page::FillSome(Page, tickView, *Filling, perTick, FillSoFar);
        if (over) {
          Filling.reset();
          ShowFillGoing(false);
        }
        return over;
      },
      [this] {
        if (!Filling) return;
        const page::FillPlan plan = *std::exchange(Filling, std::nullopt);
        ShowFillGoing(false);
        FillSoFar.End = page::FillEnd::Stopped;
        PageViewAdapter endView(Ui);
        page::ShowFillEnd(Page, endView, plan, FillSoFar);
      });
}

// The table goes to the worker thread and comes back at the end; meanwhile
// the page shows no table and only "Stop" acts on it.
void TablePage::StartBackgroundFill(const page::FillPlan &Plan) {
  auto job = std::make_shared<FillJob>();
  job->Table = std::move(Page.CurrentTable);
  job->Keys = Page.Fill;
  BackgroundFill = job;
  Filling = Plan;
  page::ForgetCounts(Page);
  Page.Steps = {};  // a fill this large is not recorded
  if (Ui.chkStepThrough->isChecked()) Run(page::ShowStep);
  PageViewAdapter view(Ui);
  view.ResetListing();
  view.EnableControls(PageControls::LeftPanel, false);
  view.EnableControls(PageControls::TableTools, false);
  Ui.btnFillTable->setEnabled(true);
  ShowFillGoing(true);
  FillProgress = std::make_unique<ProgressIndicator>(
      *Ui.Status, Text("Filling to load %1").arg(QString::fromStdString(Plan.LoadText)));
  FillProgressTimer->start();
  FillRun.Start(
      [job, load = Plan.Load, wanted = Plan.Wanted](BackgroundRun::Context &C) {
        C.Progress.BeginStep(wanted);
        job->Outcome =
            page::FillTable(*job->Table, job->Keys, load, std::numeric_limits<std::uint32_t>::max(),
                            [&C](std::uint32_t Added) {
                              C.Progress.SetDone(Added);
                              return !C.Stop.IsSet();
                            });
      },
      [this](std::exception_ptr Failure) { FinishBackgroundFill(Failure); });
}

// The table comes back with the keys added, also after a failure; a table the
// page got meanwhile (a distribution test's) stays, being the newer.
void TablePage::FinishBackgroundFill(std::exception_ptr Failure) {
  FillProgressTimer->stop();
  FillProgress.reset();
  const std::shared_ptr<FillJob> job = std::exchange(BackgroundFill, nullptr);
  const std::optional<page::FillPlan> plan = std::exchange(Filling, std::nullopt);
  ShowFillGoing(false);
  PageViewAdapter view(Ui);
  if (job && !Page.CurrentTable) {
    Page.CurrentTable = std::move(job->Table);
    Page.Fill = job->Keys;
  }
  page::ForgetCounts(Page);
  if (Failure) {
    page::RefreshPage(Page, view);
    std::rethrow_exception(Failure);
  }
  if (job && plan) page::ShowFillEnd(Page, view, *plan, job->Outcome);
}

void TablePage::StopFill() {
  if (Ui.Play != nullptr && Ui.Play->Running()) Ui.Play->Stop();
  if (!FillRun.Busy()) return;
  try {
    NoLines none;
    FillRun.StopAndDeliver(none);
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}
