#pragma once
// The window for the keyboard and for assistive technology, beyond the names
// and descriptions the explanations give: the order Tab visits the controls
// of the tool bar and of each working page, and the news a screen reader is
// told about where the user is not looking.

#include <QString>

class QAccessibleEvent;

#include <span>

class QWidget;

namespace a11y {

// Controls by objectName in the order Tab visits them: as they are seen, top
// to bottom and left to right, column by column.
inline constexpr const char *ToolBarOrder[] = {
    "btnAddSelectedKeys", "btnDeleteSelectedEntries", "spnDisplayColumns",
    "chkHighlightKey",    "chkOwnerDraw",             "chkUseSequentialKeys",
    "spnFontSize",        "chkBold",                  "chkModernHashFunctions",
};
inline constexpr const char *TablePageOrder[] = {
    // The settings column.
    "lstInitialTableSize", "lstMaxLoadFactor", "lstGrowthFactor", "radMark", "radPack",
    "lstPrimaryHashFunction", "lstSecondaryHashFunction", "chkFormulaFunctions",
    "chkQuadraticProbing", "chkRobinHood", "btnCreateHashTable", "btnClearTable", "chkKeepKeys",
    "edtAddDeleteKey", "edtKeyList", "btnAddKeyList", "btnAddKey", "btnDeleteKey", "btnFindKey",
    "chkAnimateProbes",
    "chkStepThrough",
    // The key palette, then the map above the listing, the fill and the steps under it.
    "lstKeys", "imgSlotMap", "lstHashTable", "lstFillLoad", "btnFillTable", "btnStepBack",
    "btnStepForward", "btnStepEnd", "txtPseudocode",
};
inline constexpr const char *PerformancePageOrder[] = {
    // The functions and both tests' groups.
    "lstPerfHashFunctions", "btnSelectAll", "btnClearAll", "lstKeyLength", "lstIterations",
    "chkDetailedTiming", "btnStartPerformanceTest", "btnSweepKeyLengths", "lstPerfMaxLoadFactor",
    "btnStartDistributionTest", "lstPerfSecondaryHashFunction", "chkPerfQuadraticProbing",
    "chkPerfRobinHood", "ledtKeysFilename", "btnLoadFile",
    "lstMaxKeys", "btnSweepLoadFactors", "chkSkipDuplicates", "chkDumpTable",
    "chkShowDistributions", "chkIncludePercentages", "chkShowProbeNumber", "chkCompareUniform",
    "chkCompareChaining",
    "lstKeySet", "lstSamples", "btnStartQualityTest",
    // The results, the charts, and the row under them.
    "mmoResults", "pgeCharts", "chtProbeCounts", "chtAverageProbes", "chtLoadSweep", "chtSpeed",
    "chtSpeedSweep", "chtCollisions", "chtAvalanche", "lstAvalancheFunction", "btnClearResults", "btnSaveResults", "btnFont", "chkWordWrap",
    "chkClearBetween", "chkKeepRuns", "btnSaveChart",
};

// Chains Tab through the tool bar, the page tabs ("pgeMain"), then each
// working page in the orders above. A name the window lacks is skipped.
void SetTabOrder(QWidget &Window);

// Puts Page, a page whose controls are yet to be built, last in its window's
// focus chain, where a widget created now goes: its controls, built next,
// then take the places in the chain they would have had built with the
// window.
void ToEndOfFocusChain(QWidget &Page);

// Source's name now reads the news (a status sentence): screen readers are
// told that it changed.
void AnnounceName(QWidget &Source);
// News about Source that its name does not carry (a run's results, the cell
// the slot map's focus is on), told as a change of its value.
void Announce(QWidget &Source, const QString &News);

// Sees every announcement before the toolkit does, which passes them on only
// while assistive technology listens (never on the offscreen platform): for
// tests. Returns the one seen before; null for none.
using Witness = void (*)(QAccessibleEvent &Event);
Witness SetWitness(Witness Seen) noexcept;

}  // namespace a11y
