/*
 * Supplies the help texts of the program's widgets as two constant tables, one for controls and
 * one for tabs, handed out as read-only spans. A control's row ties a widget name to a short text
 * and, where needed, a long rich text, a function and a brief name. The functions answer why a
 * control is disabled: they look up other widgets in the window at the moment of the call and turn
 * their state into a sentence. They keep no state of their own, so an answer is only as current as
 * the widgets it was read from. Widgets are found by name at run time, so a renamed widget breaks
 * its lookup without a compile error.
 */
#include "ui/ExplanationTexts.h"

#include "ui/PerformancePage.h"

#include <QAbstractButton>
#include <QLatin1String>
#include <QWidget>

#include <optional>

namespace explain {

namespace {

// Finds a descendant of Window by object name, at any depth. The result is null when no widget has
// that name or when the one that has it is not a W, so each caller tests it before use. W defaults
// to QWidget, which is enough to ask whether a control is enabled; a caller that needs more, such
// as the checked state, names the class.
template <typename W = QWidget>
const W *Control(const QWidget &Window, const char *Name) {
  // QLatin1String wraps the characters without converting them, so names must stay within Latin-1.
  // The search needs the exact object name, letter case included.
  return Window.findChild<W *>(QLatin1String(Name));
}

// Reads the table's existence off a button's state, so this code needs no access to the table
// itself. DeletionRefused and SecondaryOff call it to choose between two reasons.
bool HasTable(const QWidget &Window) {
  // "Clear table" is enabled exactly while there is a table.
  const auto *clear = Control(Window, "btnClearTable");
  // A window without that button counts as having a table. DeletionRefused then gives its Pack
  // sentence, the more specific of its two, instead of claiming that there is no table.
  return clear == nullptr || clear->isEnabled();
}

// The parameter is unnamed because the answer is fixed, but it has to stay: the functions in
// ControlTable's fourth column share one signature. Besides its own rows, this serves as the
// fallback of DeletionRefused and SecondaryOff.
QString NoTable(const QWidget &) {
  return QStringLiteral("There is no table: press Create hash table to build one");
}

// Reason for the two delete buttons, which can be off for two causes. It does not check whether
// the button is in fact disabled, nor which deletion policy is set, so the answer makes sense only
// for a button that is off.
QString DeletionRefused(const QWidget &Window) {
  // The missing table has to be ruled out first: without one, advice about the deletion policy
  // would not help, since there is nothing to delete from.
  if (!HasTable(Window)) return NoTable(Window);
  // With a table present, the cause left is Pack combined with probing that is not linear. The
  // advice has two steps because a policy acts only when the next table is built; choosing Mark
  // alone would leave the current table as it is.
  return QStringLiteral(
      "Pack deletion works only with linear probing: choose Mark and create the table again");
}

// The run that holds the performance page's worker, as the page tells it.
QString RunGoing(const QWidget &Window) {
  // Pairs each kind of run with the words for it. A kind without a row here falls through the loop
  // and is reported as a loading keys file, so a new RunKind needs a row as well.
  const struct {
    // Compared with the kind the page reports; the order of the rows does not matter as long as
    // each kind appears once.
    RunKind Kind;
    // A clause with its own verb, set between "Not while " and the colon. RunKind::Speed gives
    // "Not while the speed test runs: wait for its end, or press its Stop".
    const char *Run;
  } runs[] = {{RunKind::Speed, "the speed test runs"},
              {RunKind::Distribution, "the distribution test runs"},
              {RunKind::KeyLengthSweep, "the key-length sweep runs"},
              {RunKind::Sweep, "the load-factor sweep runs"},
              {RunKind::Quality, "the quality test runs"}};
  // Searched by type and not by name, so it goes on working if the page's object name changes. It
  // is null when the window holds no such page.
  const auto *page = Window.findChild<PerformancePage *>();
  // A missing page and a page with no run going both end up as an empty optional, so the loop
  // below needs no separate test for either.
  const std::optional<RunKind> going = page != nullptr ? page->RunningKind() : std::nullopt;
  // Linear search over five rows; it returns from inside at the first match, so reaching the end
  // means that no listed run is going.
  for (const auto &r : runs) {
    // Comparing an optional with a plain value is false when the optional is empty, so no row
    // matches without a run and nothing is dereferenced.
    if (going == r.Kind)
      return QStringLiteral("Not while ") + QLatin1String(r.Run) +
             QStringLiteral(": wait for its end, or press its Stop");
  }
  // Reached by elimination, not by asking whether a file is loading. The answer therefore holds
  // only for a control that is disabled; asked about an enabled one while the page is idle, this
  // function would still name the keys file.
  return QStringLiteral("Not while the keys file is loading: wait for its end");
}

// Shared by the two save buttons, for results and for the chart; the wording names neither so that
// it fits both.
QString NothingToSave(const QWidget &) {
  return QStringLiteral("Nothing to save yet: run a test first");
}

// Reason for the list of secondary functions, which the quadratic tick can switch off even while a
// table exists. As with the other reasons, the caller must know already that the list is disabled.
QString SecondaryOff(const QWidget &Window) {
  // Asks for QAbstractButton because isChecked is not a member of QWidget. This is the interactive
  // page's tick; the performance page has its own under the name chkPerfQuadraticProbing, which
  // plays no part here.
  const auto *quadratic = Control<QAbstractButton>(Window, "chkQuadraticProbing");
  // All three conditions are needed. With the box ticked but no table, unticking it would not be
  // enough, so the missing table is named instead. A tick box that cannot be found counts as
  // unticked.
  if (quadratic != nullptr && quadratic->isChecked() && HasTable(Window))
    return QStringLiteral("Quadratic probing takes no secondary function: untick it to choose one");
  // Also the answer when a table exists and the box is unticked, a combination in which this
  // function knows no reason of its own.
  return NoTable(Window);
}

// Serves the percentages and probe-number ticks, which only change how the bracketed distribution
// is written and so mean nothing without it.
QString DistributionsOff(const QWidget &) {
  return QStringLiteral("Tick Show distributions to use this");
}

// --- The texts ---------------------------------------------------------------------

constexpr const char *QualityWhat =
    "<b>Hash function quality test</b><p>For each ticked function, over the chosen key set "
    "(as many keys as <i>Max keys to use</i> says):</p><ul><li><b>collisions</b>: keys whose "
    "full-width value (in 4294967291 slots) equals an earlier key's, beside the number a random "
    "function gives (the birthday bound);</li><li><b>chi-square</b> of the keys' home slots in "
    "the table the distribution test would size for <i>Max load factor</i>, per degree of "
    "freedom: near 1 for an even spread, with its p value (small: too uneven, near 1: more even "
    "than chance);</li><li><b>avalanche</b>: over the samples, how often each of 32 output "
    "bits changes when each of 128 input bits flips; a good function changes each half the "
    "time, so the bias |2A &minus; 1| is near 0. The worst and the mean bias are shown.</li></ul>"
    "<p><i>Sparse</i> keys differ in a bit or two, <i>Two bytes</i> are every two-byte key: "
    "weak functions collide on both.</p>";

// Rich text, unlike the short texts in ControlTable: line breaks need tags, and special signs are
// written as entities. The claim about primes holds because a step from 1 to m - 1 shares no
// factor with a prime m. With m = 11 and step 4, the slots from home 0 run 0, 4, 8, 1, 5, 9, 2, 6,
// 10, 3, 7: all eleven.
constexpr const char *InitialSizeWhat =
    "<b>Initial table size</b><p>The number of slots a new table starts with. The table "
    "rounds it up to the next prime: a prime size lets double hashing reach every slot "
    "from any home slot.</p><p>Like every setting in this panel it acts when <i>Create "
    "hash table</i> builds the next table.</p>";
// The figures come from (1 + 1/(1 - a)) / 2 for load a: 0.5 gives (1 + 2) / 2 = 1.5, and 0.9 gives
// (1 + 10) / 2 = 5.5. The growth rule by example: 11 slots with a maximum of 0.5 hold 5 keys
// (0.45); a sixth would make 0.55, so the table grows before that key goes in.
constexpr const char *MaxLoadWhat =
    "<b>Max load factor</b><p>The load factor is item count &divide; table size. Before an "
    "add would take it above this maximum, the table grows: it takes the size times the "
    "growth factor, rounded up to a prime, and re-inserts every key.</p><p>The fuller an "
    "open-addressing table, the longer its probe sequences: at 0.5 a search under linear "
    "probing expects about 1.5 probes, at 0.9 about 5.5 (see Knuth's formulas).</p>";
// Growing 11 slots by a factor of 2 gives 22, rounded up to the prime 23. Home slots move because
// they depend on the size: under the primary formula k, key 30 has home 30 mod 11 = 8 before and
// 30 mod 23 = 7 after. That is why every key has to be inserted again.
constexpr const char *GrowthWhat =
    "<b>Growth factor</b><p>How much a full table grows: the new size is the old size times "
    "this factor, rounded up to a prime. Every key is then inserted again, so its home slot "
    "and probe count change; <i>Expansions</i> counts the growths.</p>";
// The cut sequence by example: two keys with home 4 sit in slots 4 and 5. If slot 4 were simply
// emptied, a search for the second key would meet an empty slot at once and report it missing.
// Mark keeps slot 4 passable; Pack moves the second key into it. The limit to linear probing
// stated here is the same one DeletionRefused reports, so the two must change together.
constexpr const char *PolicyWhat =
    "<b>Deletion policy</b><p>In open addressing a key may sit behind others that share its "
    "probe sequence. Simply emptying a deleted key's slot would cut the sequence, and "
    "searches for the keys behind it would stop too early.</p><p><b>Mark</b> leaves a "
    "<tt>DELETED</tt> marker: searches pass over it, inserts may reuse it. Many markers "
    "make searches longer.</p><p><b>Pack</b> empties the slot and inserts the rest of the "
    "cluster again, so no marker remains. It works only with linear probing; with a "
    "secondary hash function deletion under Pack is refused.</p>";
// A listed function and a typed formula both end as a slot number below the table size. For the
// formula k and a table of 11 slots, key 30 has its home in slot 30 mod 11 = 8.
constexpr const char *PrimaryWhat =
    "<b>Primary hash function</b><p>Turns a key into its home slot: the first slot every "
    "search for the key examines. A good function spreads the keys evenly, so few keys "
    "share a home slot and the probe sequences stay short.</p>";
// The added 1 rules out a step of 0, which would examine the home slot for ever. For 11 slots a
// listed function yields 0 to 9, hence steps 1 to 10. A formula gets no such addition: 7 - (k mod
// 7) gives key 30 the step 7 - 2 = 5 and stays within 1 to 7 by itself.
constexpr const char *SecondaryWhat =
    "<b>Secondary hash function</b><p><i>None</i> gives linear probing: from its home slot "
    "a search moves one slot at a time, and keys with nearby homes pile up in clusters."
    "</p><p>Any other function gives double hashing: the function's value plus 1 is the "
    "key's step, so keys that share a home slot part at once. The listing shows the step "
    "as <tt>(home:step;probes)</tt>.</p>";
// The count of reachable slots by example: with 11 slots the squares modulo 11 are 0, 1, 4, 9, 5,
// 3 and then repeat, so a sequence covers (11 + 1) / 2 = 6 slots. At a load of 0.5 or less at most
// 5 slots are taken, so one of the 6 must be free. Both quadratic tick boxes show this text, and
// their short texts repeat the 0.5 limit.
constexpr const char *QuadraticWhat =
    "<b>Quadratic probing</b><p>From its home slot a search examines home + 1, home + 4, "
    "home + 9 &hellip; (home + i&sup2;, modulo the size): keys that share a home slot part "
    "at once, yet no secondary function is needed.</p><p>On a prime size these are "
    "(size + 1) &divide; 2 different slots, and the sequence ends there. A table more than "
    "half full may have no free slot on a key's sequence, and the add fails; with a max "
    "load factor of 0.5 or less an add always succeeds.</p><p>Deletion marks, as with "
    "double hashing. The listing shows <tt>(home;probes)</tt>.</p>";
// For example, an arriving key on its third probe meets a key that sits at its second: the
// newcomer takes the slot with count 3, and the other goes on from its own third probe. Under
// linear probing the total is unchanged because an exchange alters who sits where, not which slots
// are filled. The text serves the tick boxes of both pages.
constexpr const char *RobinHoodWhat =
    "<b>Robin Hood insertion</b><p>A key's probe count is its place on its own probe "
    "sequence. When an add reaches a key with a smaller count than its own, it takes that "
    "slot, and the key it displaced moves on along its sequence.</p><p>Under linear probing "
    "the total of the counts (the search cost) stays as it was, and the longest counts get "
    "shorter. A search may stop at a key nearer its home than the search has come: the key "
    "searched for cannot lie further on. Under Pack, a deletion moves the keys behind it "
    "back one slot each (backward shift).</p>";
// The ranges are written out by hand, and the one for sequential keys appears again in the short
// text of chkUseSequentialKeys. A change to the keys on offer has to reach both places.
constexpr const char *PaletteWhat =
    "<b>Key palette</b><p>Keys ready to add: 101001 to 199001 and 200101 to 299901, or "
    "000000 to 001999 with <i>Sequential keys</i> on the tool bar. Keys added leave the "
    "palette and come back when they are deleted.</p><p>A double click, Return, or "
    "<i>Add keys</i> on the tool bar adds the selected keys (select several with Shift or "
    "Ctrl). Pointing at a key shows its hash values above the settings.</p>";
// The sample figures fit together, so change them as a set. They assume 10000 keys at load 0.5:
// 5012 is 50%, 2488 is 25%, and 1250 is 12.5%, shown as 13; the running total 8750 is 87.5%, shown
// as 88. Ideal 1.500 is the linear probing formula at 0.5, the ratio is 1.502 / 1.500, and
// chaining 1.250 is 1 + 0.5 / 2.
constexpr const char *ResultsWhat =
    "<b>Results</b><p>The speed test writes one line per function: the time of its calls. "
    "The distribution test writes one line per function: its name and the average probes "
    "per key, then, with <i>Show distributions</i>, in brackets how many keys needed 1, 2, "
    "3 &hellip; probes:</p><p><tt>FNV: 1.502 (1:5012[50/50%] 2:2488[25/75%] 3:1250[13/88%] "
    "0 &hellip;)</tt></p><p><tt>2:2488</tt> is <i>probes:count</i>: 2488 keys took 2 probes "
    "(the probe number only with <i>Show probe number</i>). <tt>[25/75%]</tt> is the share "
    "of all keys that took that many probes and the cumulative share of those that took "
    "that many or fewer (only with <i>Include percentages</i>). A bare <tt>0</tt> stands "
    "for a probe count no key needed.</p><p>With <i>Compare with an ideal hash function</i> "
    "the line ends with <tt>; ideal 1.500, ratio 1.00</tt>: the probes per key a perfectly "
    "random hash function would need with this probing at that load factor (Knuth's "
    "formula for linear probing, uniform hashing's for double hashing), and the measured "
    "average over it. Above a load factor of 0.99 it ends with <tt>; ideal &ndash;</tt>: "
    "the formulas hold as a table grows without bound, and are far from what a nearly full "
    "table costs.</p><p>With <i>Compare with separate chaining</i> it ends with "
    "<tt>; chaining 1.250</tt>: the average successful search had the same keys been put in "
    "a list per home slot of a table of the same size.</p>";

const Explanation ControlTable[] = {
    // The window's parts.
    {"barToolBar", nullptr, nullptr, nullptr, "Tool bar"},
    {"pgeMain", nullptr, nullptr, nullptr, "Pages"},

    // Tool bar: everything but the ticks that steer the palette acts on the listing.
    {"btnAddSelectedKeys", "Adds the keys selected in the key palette (interactive page)", nullptr,
     NoTable},
    {"btnDeleteSelectedEntries",
     "Deletes the keys of the lines selected in the slot listing (interactive page;\n"
     "also Delete or a double click in the listing)",
     nullptr, DeletionRefused},
    {"lblColumns", "Columns of the slot listing; 0: one column that scrolls (interactive page)"},
    {"spnDisplayColumns",
     "Columns of the slot listing; 0: one column that scrolls (interactive page)", nullptr, NoTable,
     "Columns"},
    {"edtDisplayColumns",
     "Columns of the slot listing; 0: one column that scrolls (interactive page)", nullptr, NoTable,
     "Columns"},
    {"chkHighlightKey",
     "After Add key and Find key, selects the key's line and scrolls to it (interactive page)"},
    {"chkOwnerDraw",
     "Colors the lines by probes: black 1, blue 2, red 3, grey more (interactive page)"},
    {"chkUseSequentialKeys",
     "The palette offers 000000 to 001999 once it is filled again by Create hash table or\n"
     "Clear table (interactive page)"},
    {"Label7", "Font size in points of the slot listing and of the charts"},
    {"spnFontSize", "Font size in points of the slot listing and of the charts", nullptr, nullptr,
     "Font size"},
    {"edtFontSize", "Font size in points of the slot listing and of the charts", nullptr, nullptr,
     "Font size"},
    {"chkBold", "Bold lines in the slot listing (interactive page)"},
    {"chkModernHashFunctions",
     "Adds six modern hash functions to the end of every function list, on both pages"},
    {"chkFormulaFunctions",
     "Ends both function lists above with Formula...: a hash function written as a\n"
     "formula in the key k and the table size m, such as 7 - (k mod 7)"},
    {"edtFormula",
     "An integer formula in k (the key) and m (the table size): + - * div mod, parentheses\n"
     "and integers. A primary formula is reduced mod m; a secondary one is the step itself",
     nullptr, nullptr, "Formula"},

    // Interactive page: settings.
    {"lblKeyHash",
     "Hash values in the current table of the key under the pointer in the palette or typed\n"
     "below: its home slot, and under double hashing its step"},
    {"lblInitialTableSize", "Slots of a new table, rounded up to a prime", InitialSizeWhat},
    {"lstInitialTableSize", "Slots of a new table, rounded up to a prime", InitialSizeWhat,
     NoTable},
    {"lblMaxLoadFactor", "The table grows before an add would fill more than this share of it",
     MaxLoadWhat},
    {"lstMaxLoadFactor", "The table grows before an add would fill more than this share of it",
     MaxLoadWhat, NoTable},
    {"lblGrowthFactor", "A growing table takes its size times this, rounded up to a prime",
     GrowthWhat},
    {"lstGrowthFactor", "A growing table takes its size times this, rounded up to a prime",
     GrowthWhat, NoTable},
    {"grpDeletionPolicy", "What a deletion leaves in the table", PolicyWhat, NoTable},
    {"radMark", "A deleted key's slot is marked: searches pass over it, inserts may reuse it",
     PolicyWhat, NoTable},
    {"radPack", "Deleting inserts the keys behind again, so no mark remains (linear probing only)",
     PolicyWhat, NoTable},
    {"lblPrimaryHashFunction", "The function that gives each key its home slot", PrimaryWhat},
    {"lstPrimaryHashFunction", "The function that gives each key its home slot", PrimaryWhat,
     NoTable},
    {"lblSecondaryHashFunction",
     "None: linear probing; any other: double hashing with this function's steps", SecondaryWhat},
    {"lstSecondaryHashFunction",
     "None: linear probing; any other: double hashing with this function's steps\n"
     "Step rule: a listed function's value for m \u2212 1, plus 1, so from 1 to m \u2212 1;\n"
     "a formula gives the step itself, which must lie from 1 to m \u2212 1",
     SecondaryWhat, SecondaryOff},
    {"chkQuadraticProbing",
     "Probes home + 1, 4, 9, 16 \u2026 slots in place of a step. It reaches only half the slots,\n"
     "so an add may find none free: with a max load factor of 0.5 or less it always succeeds.\n"
     "Deletion marks, as with double hashing",
     QuadraticWhat, NoTable},
    {"chkRobinHood",
     "An add takes the slot of a key nearer its home, and that key moves on: the same\n"
     "search cost under linear probing, but the longest probe counts get shorter",
     RobinHoodWhat, NoTable},
    {"btnCreateHashTable", "Builds a new, empty table from the settings above; the old one goes"},
    {"lblSettingsChanged",
     "The settings above differ from the current table's;\n"
     "they act only when a table is created"},
    {"btnClearTable",
     "Removes every key and fills the palette again; the size, Probes\n"
     "and Expansions stay",
     nullptr, NoTable},
    {"edtAddDeleteKey",
     "The key for Add key, Delete key and Find key; Return adds it.\n"
     "Keys are cut to 31 characters",
     nullptr, NoTable, "Key"},
    {"btnAddKey", "Adds the key to the table (also Return in the key field)", nullptr, NoTable},
    {"edtKeyList", "Keys separated by spaces, for Add list: \"10 22 31 4\" adds them in this order",
     nullptr, NoTable, "Key list"},
    {"btnAddKeyList",
     "Adds the keys of the field to its left in order (also Return there); it stops at the\n"
     "first that fails, naming it, and the keys added before it stay",
     nullptr, NoTable},
    {"chkKeepKeys",
     "Create hash table puts the current table's keys into the new one, in the order they were\n"
     "added: the same keys under other settings in one click",
     nullptr, NoTable},
    {"btnDeleteKey", "Deletes the key from the table", nullptr, DeletionRefused},
    {"btnFindKey", "Searches the table for the key", nullptr, NoTable},
    {"lblFillLoad", "The load (item count \u00f7 table size) that Fill fills the table to"},
    {"lstFillLoad",
     "The load that Fill fills the table to: pick one or type a number above 0 and at most 1",
     nullptr, NoTable},
    {"btnFillTable",
     "Adds distinct random keys of 3 to 8 lowercase letters until the load is reached; it\n"
     "stops before a key that would grow the table. The same table gets the same keys.\n"
     "With Animate probes ticked the keys go in a few at a time; a click or a key ends that",
     nullptr, NoTable},
    {"lblProbePath",
     "The slots the last add, find or delete examined, in order; framed in the listing"},
    {"chkAnimateProbes",
     "After each operation the listing and the map walk its probe path slot by slot; a click\n"
     "or a key ends the walk",
     nullptr, NoTable},
    {"chkStepThrough",
     "Records every add, find, delete, palette add and fill step by step: each examined slot,\n"
     "Pack move and growth with its re-insertions, shown with its sentence and its line of\n"
     "pseudocode. The operation is complete first; the page stays at its first step",
     nullptr, NoTable},
    {"btnStepBack", "The previous step of the recorded operation (Left)"},
    {"btnStepForward", "The next step of the recorded operation (Right)"},
    {"btnStepEnd", "The last step of the recorded operation"},
    {"lblStep", "What the algorithm saw at the step's slot and what it decided"},
    {"txtPseudocode",
     "The pseudocode of the recorded operation (insert, find, delete with Mark or Pack, grow),\n"
     "the current step's line highlighted",
     nullptr, nullptr, "Pseudocode"},
    {"imgSlotMap",
     "The whole table, slots left to right and row after row: a click or a drag takes the\n"
     "listing there; point at a cell for its slots",
     nullptr, nullptr, "Slot map"},

    // Interactive page: statistics and expectations.
    {"pnlStatistics", "The table's counters", nullptr, nullptr, "Statistics"},
    {"lblProbes_", "Slots examined by every add, find and delete since the table was created"},
    {"lblProbes", "Slots examined by every add, find and delete since the table was created"},
    {"lblAveProbes_",
     "Probes \u00f7 item count. Finds and failed searches raise it too: to judge the table,\n"
     "compare Search cost with Ideal hit"},
    {"lblAveProbes",
     "Probes \u00f7 item count. Finds and failed searches raise it too: to judge the table,\n"
     "compare Search cost with Ideal hit"},
    {"lblExpansions_", "How often the table has grown"},
    {"lblExpansions", "How often the table has grown"},
    {"lblTableSize_", "Slots in the table now"},
    {"lblTableSize", "Slots in the table now"},
    {"lblItemCount_", "Keys in the table"},
    {"lblItemCount", "Keys in the table"},
    {"lblLoadFactor_", "Item count \u00f7 table size"},
    {"lblLoadFactor", "Item count \u00f7 table size"},
    {"pnlExpectations", "The table's search cost beside an ideal hash function's", nullptr, nullptr,
     "Search cost"},
    {"lblSearchCost_", "The mean probes of the listing's keys: what finding each key now costs"},
    {"lblSearchCost", "The mean probes of the listing's keys: what finding each key now costs"},
    // The ideal rows' tooltips name the formulas of the table's probing: the
    // panel sets them as the table changes.

    // Interactive page: palette and listing.
    {"lstKeys", "Keys to add: a double click or Return adds the selected keys", PaletteWhat,
     nullptr, "Key palette"},
    {"barLoadFactor", "How full the table is: item count against table size", nullptr, nullptr,
     "Load factor"},
    {"lstHashTable", nullptr, nullptr, nullptr, "Slot listing"},  // its tooltip is the legend

    // Status bar.
    {"lblOperation", "What the last operation on the table did"},

    // Performance page.
    {"Label1", "The functions the speed and distribution tests run"},
    {"lstPerfHashFunctions", "The functions the speed and distribution tests run: tick them"},
    {"btnSelectAll", "Ticks every function"},
    {"btnClearAll", "Unticks every function"},
    {"grpPerformance", "Times the ticked functions on random keys"},
    {"Label2", "Length of the random keys in bytes"},
    {"lstKeyLength", "Length of the random keys in bytes"},
    {"Label3", "How many calls of each function are timed"},
    {"lstIterations", "How many calls of each function are timed"},
    {"btnStartPerformanceTest", "Starts the speed test; while it runs, Stop ends it", nullptr,
     RunGoing},
    {"chkDetailedTiming", "Times each function in several rounds and shows their spread"},
    {"btnSweepKeyLengths", "Runs the speed test at every key length of the list", nullptr,
     RunGoing},
    {"grpDistribution",
     "Adds the file's keys to a table with each ticked function and counts the probes"},
    {"Label4", "The test's tables are sized for the keys to fill them to this load factor"},
    {"lstPerfMaxLoadFactor",
     "The test's tables are sized for the keys to fill them to this load factor"},
    {"btnStartDistributionTest",
     "Starts the distribution test (F5); while it runs, Stop ends it (F5 again)", nullptr,
     RunGoing},
    {"Label5", "None: linear probing; any other: double hashing with this function's steps"},
    {"lstPerfSecondaryHashFunction",
     "None: linear probing; any other: double hashing with this function's steps"},
    {"ledtKeysFilenameLabel", "The file the distribution test takes its keys from"},
    {"ledtKeysFilename", "The file the distribution test takes its keys from; choose it with ..."},
    {"btnLoadFile", "Chooses the keys file and loads its keys", nullptr, RunGoing},
    {"Label6", "At most this many keys of the file are used"},
    {"lstMaxKeys", "At most this many keys of the file are used"},
    {"chkSkipDuplicates", "Each key goes in once: repeated keys of the file are skipped"},
    {"chkDumpTable", "Lists each tested table on the interactive page, as the test's last left it"},
    {"chkShowDistributions", "Adds to each line how many keys needed 1, 2, 3 \u2026 probes",
     ResultsWhat},
    {"chkIncludePercentages",
     "Adds each probe count's share of the keys and the cumulative share: [share/cumulative%]",
     ResultsWhat, DistributionsOff},
    {"chkShowProbeNumber", "Writes each count as probes:count", ResultsWhat, DistributionsOff},
    {"btnSweepLoadFactors", "Runs the distribution test at every load factor of the list", nullptr,
     RunGoing},
    {"chkCompareUniform",
     "Ends each line with what an ideal hash function would cost with this probing and the\n"
     "measured cost over it",
     ResultsWhat},
    {"chkPerfQuadraticProbing",
     "The test's tables probe home + 1, 4, 9 \u2026 in place of the secondary function's steps.\n"
     "Only half the slots are reached: above a load factor of 0.5 some keys may find none\n"
     "free, and are counted and left out",
     QuadraticWhat},
    {"chkPerfRobinHood",
     "The test's tables insert Robin Hood style; the figures are each key's final probe count,\n"
     "so the distributions show the narrower spread",
     RobinHoodWhat},
    {"chkCompareChaining",
     "Ends each line with what separate chaining would cost: the same keys in a list per home\n"
     "slot of a table of the same size (1 + \u03b1/2 for an ideal function)",
     ResultsWhat},
    {"grpQuality",
     "Counts each ticked function's collisions, tests how evenly it spreads a key set and\n"
     "how every input bit changes every output bit",
     QualityWhat},
    {"lblKeySet", "The keys the quality test hashes", QualityWhat},
    {"lstKeySet", "The keys the quality test hashes; Max keys to use says how many", QualityWhat},
    {"lblSamples", "Random 16-byte keys whose bits the avalanche flips one by one", QualityWhat},
    {"lstSamples", "Random 16-byte keys whose bits the avalanche flips one by one (1 to 10000000)",
     QualityWhat},
    {"btnStartQualityTest", "Starts the quality test; while it runs, Stop ends it", QualityWhat,
     RunGoing},
    {"mmoResults", "The tests' results, a line per function", ResultsWhat, nullptr, "Results"},
    {"btnClearResults", "Empties the results"},
    {"btnFont", "Chooses the font of the results"},
    {"chkWordWrap", "Wraps long result lines at the pane's edge"},
    {"chkClearBetween", "Empties the results as each run starts"},
    {"chkKeepRuns",
     "Each new run's lines and bars on the charts go beside the earlier runs', named by\n"
     "function and settings (\"FNV, linear, LF 0.90\"); each run's lines have a line\n"
     "style of their own. Unticked, a run replaces the earlier ones"},
    {"btnSaveResults", "Saves the results of the runs as CSV or JSON", nullptr, NothingToSave},
    {"btnSaveChart", "Saves the chart in front as an image", nullptr, NothingToSave},
    {"pgeCharts", "Charts of the last runs", nullptr, nullptr, "Charts"},
    {"chtProbeCounts", "How many keys needed 1, 2, 3 \u2026 probes, by function"},
    {"chtAverageProbes", "Average probes per key, by function"},
    {"chtLoadSweep", "Average probes per key at each load factor of the sweep"},
    {"chtSpeed", "Time of the calls, by function"},
    {"chtSpeedSweep", "Time of the calls at each key length of the sweep"},
    {"chtCollisions",
     "Full-width collisions of each function beside the birthday bound's, and its chi-square per "
     "degree of freedom"},
    {"chtAvalanche",
     "How far each output bit is from changing half the time when an input bit "
     "flips, for the function chosen"},
    {"lstAvalancheFunction", "The function whose avalanche the chart shows", nullptr, nullptr,
     "Avalanche of"},
};

// Tabs need just a name and one line, so they have a smaller row type without reasons or long
// texts. The names are matched as spelled, TabSheet1 included, so a row must follow its sheet if
// that is renamed.
const TabExplanation TabTable[] = {
    {"shtHashTable", "Build a table and add, find and delete keys"},
    {"shtPerformance", "Time the hash functions and see how well they spread a file's keys"},
    {"shtHashFunctions", "The source code of every hash function"},
    {"TabSheet1", "How to use the program"},
    {"shtToDo", "Notes"},
    {"shtProbeCounts", "The probes an ideal hash function is expected to cost, by load factor"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count to be updated. The table
// has static storage, so the span and the strings in it stay valid while the program runs, and
// making it cannot throw.
std::span<const Explanation> ControlExplanations() noexcept { return ControlTable; }

// Same terms as ControlExplanations: a view of a static table, with nothing for the caller to free
// or copy.
std::span<const TabExplanation> TabExplanations() noexcept { return TabTable; }

}  // namespace explain
