/*
 * Turns the records of measured runs into CSV and JSON text, and derives the figures that are
 * worked out rather than stored, such as load factor, avalanche bias and throughput. RunList
 * gathers function records under the run begun last; ResultsCsv and ResultsJson then walk the runs
 * in order and number them from 1. Both write doubles through Number, so a reader gets the same
 * value back. NameKeysFile has to be called before an export for the keys file to appear in it.
 * The CSV header and rows are built apart, so a column must be added to both at the same place.
 */
#include "perf/RunResults.h"

#include "core/UniformHashing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// Searches the RunKinds table; a kind without an entry there gives an empty string, never null.
const char *RunKindName(RunKind Kind) noexcept {
  for (const RunKindInfo &info : RunKinds)
    if (info.Kind == Kind) return info.Name;
  return "";
}

// Counts the keys done, not those planned, so a stopped run shows the load it reached: 300 of 900
// keys in 1,000 slots give 0.3.
double FunctionRecord::LoadFactor() const noexcept {
  if (TableSize == 0) return 0.0;
  return static_cast<double>(Extent.Done) / static_cast<double>(TableSize);
}

// Changes holds one row of output bits after another for each input bit: with 32 output bits,
// input 2 and output 5 are cell 2 * 32 + 5 = 69. The output is checked on its own, since one too
// large would still land in a cell, that of a later row.
double QualityFigures::ChangeShare(int Input, int Output) const noexcept {
  const auto cell = static_cast<std::size_t>(Input * AvalancheOutputBits + Output);
  if (Samples.Done == 0 || Input < 0 || Output < 0 || Output >= AvalancheOutputBits ||
      cell >= Changes.size())
    return 0.0;
  return static_cast<double>(Changes[cell]) / static_cast<double>(Samples.Done);
}

// Maps the share of changes to its distance from one half, scaled to 0 ... 1: a share of 0.5 gives
// 0, 0.75 gives 0.5, and 0 or 1 gives 1. Without an avalanche the result is also 0, the same as a
// perfect bit, so callers that must tell them apart ask AvalancheMeasured first.
double QualityFigures::Bias(int Input, int Output) const noexcept {
  if (!AvalancheMeasured()) return 0.0;
  return std::fabs(2.0 * ChangeShare(Input, Output) - 1.0);
}

// Speed, key-length and quality runs report no probes, so they have no expectation. For the others
// it is taken at the load factor reached, which keeps it comparable with the average of a stopped
// run.
std::optional<double> UniformExpectation(const RunRecord &Run,
                                         const FunctionRecord &Figures) noexcept {
  if (Run.Kind == RunKind::Speed || Run.Kind == RunKind::KeyLengthSweep ||
      Run.Kind == RunKind::Quality)
    return std::nullopt;
  return UniformHitProbes(Figures.LoadFactor(), Run.Linear);
}

std::optional<double> BytesPerNanosecond(const RunRecord &Run,
                                         const FunctionRecord &Figures) noexcept {
  if (Run.Kind != RunKind::Speed) return std::nullopt;
  // The median per call is preferred; the total time serves only when there is no positive median.
  if (Figures.PerCall && Figures.PerCall->MedianNs > 0.0) return Figures.PerCall->BytesPerNs();
  // Written as a negated >= so that a NaN time is turned away too, along with times too short to
  // divide by.
  if (!(Figures.Seconds >= ShortestChartedSeconds)) return std::nullopt;
  // Bytes hashed over nanoseconds: 16-byte keys, 500,000,000 calls and 2 seconds give 8e9 / 2e9 =
  // 4.
  return static_cast<double>(Run.KeyLength) * static_cast<double>(Figures.Extent.Done) /
         (Figures.Seconds * 1e9);
}

namespace {

// The shortest text that reads back as the same double, so nothing is lost.
#if defined(__EMSCRIPTEN__)
// Its library has no to_chars for doubles: the same text built from the
// fewest %e digits that read back, written plain or with an exponent,
// whichever is shorter (plain on a tie), as to_chars chooses.
std::string Number(double Value) {
  char text[320];  // DBL_MAX written out whole
  if (!std::isfinite(Value)) {
    std::snprintf(text, sizeof text, "%g", Value);
    return text;
  }
  // Zero is settled here because the digits below would lose its sign: the plain form is built
  // from the absolute digits, and the sign is put back by a test of the text.
  if (Value == 0.0) return std::signbit(Value) ? "-0" : "0";
  // Precision counts the digits after the first, so this tries 1 to 17 significant digits; 17 are
  // enough for every double to read back, so the loop ends with a text that does.
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, Value);
    if (std::strtod(text, nullptr) == Value) break;
  }
  // From here the text is taken apart into sign, digits and exponent: -0.00025 arrives as
  // "-2.5e-04" and gives digits "25" and exponent -4.
  const std::string e = text;
  const bool negative = e[0] == '-';
  const std::size_t mark = e.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < mark; ++i)
    if (e[i] != '.') digits += e[i];
  const int exponent = std::atoi(e.c_str() + mark + 1);
  std::string plain;
  if (exponent >= 0) {
    // Digits before the point: 123.45 has exponent 2, so 3 of its digits "12345" go before it.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      // A whole number comes out exact, every digit, as to_chars writes it.
      std::snprintf(text, sizeof text, "%.0f", std::fabs(Value));
      plain = text;
    } else {
      plain = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // An exponent of -4 needs three zeros after the point: "0." + "000" + "25".
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  const std::string scientific = e.substr(negative ? 1 : 0);
  // Both forms are compared without the sign. For 0.00025 the plain text and "2.5e-04" have 7
  // characters each, and the tie goes to the plain one.
  return (negative ? "-" : "") + (plain.size() <= scientific.size() ? plain : scientific);
}
#else
std::string Number(double Value) {
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // and its error code need not be looked at.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, Value);
  return std::string(text, end.ptr);
}
#endif

std::string JsonString(const std::string &Text) {
  std::string out = "\"";
  for (const char c : Text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte above 127 would be negative, pass as
        // below 0x20 and be escaped.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;  // bytes above 127 pass as they are: names are UTF-8
        }
    }
  }
  return out + '"';
}

// JSON has no infinity or NaN.
std::string JsonNumber(double Value) { return std::isfinite(Value) ? Number(Value) : "null"; }

// An absent figure becomes null, so its key stays in the object for readers that expect it.
std::string JsonNumber(std::optional<double> Value) { return Value ? JsonNumber(*Value) : "null"; }

const char *JsonBool(bool Value) { return Value ? "true" : "false"; }

std::string JsonPerCall(const CallFigures &Call) {
  return "{\"key_length\": " + std::to_string(Call.KeyLength) +
         ", \"ns_per_call\": " + JsonNumber(Call.MedianNs) +
         ", \"min_ns_per_call\": " + JsonNumber(Call.MinNs) +
         ", \"max_ns_per_call\": " + JsonNumber(Call.MaxNs) +
         ", \"bytes_per_ns\": " + JsonNumber(Call.BytesPerNs()) +
         ", \"repetitions\": " + std::to_string(Call.Repetitions.Done) +
         ", \"planned_repetitions\": " + std::to_string(Call.Repetitions.Total) + '}';
}

// A quality run's function: its figures, and the avalanche matrix as each
// input bit's row of the share of samples that changed each output bit
// (null without samples).
std::string JsonQuality(const FunctionRecord &Figures) {
  // The caller must have checked that Quality is set; ResultsJson does so before it calls.
  const QualityFigures &q = *Figures.Quality;
  const bool avalanche = q.AvalancheMeasured();
  std::string json = ", \"keys\": " + std::to_string(Figures.Keys()) +
                     ", \"planned_keys\": " + std::to_string(Figures.Extent.Total) +
                     ", \"table_size\": " + std::to_string(Figures.TableSize) +
                     ", \"collisions\": " + std::to_string(q.Collisions) +
                     ", \"expected_collisions\": " + JsonNumber(q.ExpectedCollisions) +
                     ", \"chi_square_per_df\": " + JsonNumber(q.ChiSquarePerDf) +
                     ", \"p_value\": " + JsonNumber(q.PValue) +
                     ", \"samples\": " + std::to_string(q.Samples.Done) +
                     ", \"planned_samples\": " + std::to_string(q.Samples.Total) +
                     ", \"worst_avalanche_bias\": " +
                     (avalanche ? JsonNumber(q.WorstBias) : std::string("null")) +
                     ", \"mean_avalanche_bias\": " +
                     (avalanche ? JsonNumber(q.MeanBias) : std::string("null")) +
                     ", \"avalanche_stopped\": " + JsonBool(q.Samples.Stopped) +
                     ", \"avalanche_matrix\": ";
  if (!avalanche) return json + "null";
  json += '[';
  for (int i = 0; i < AvalancheInputBits; ++i) {
    json += i == 0 ? "[" : ", [";
    for (int j = 0; j < AvalancheOutputBits; ++j)
      json += (j == 0 ? "" : ", ") + Number(q.ChangeShare(i, j));
    json += ']';
  }
  return json + ']';
}

}  // namespace

std::string CsvField(const std::string &Text) {
  // The length 5 is given so that the NUL belongs to the set; without it the string would end
  // there and a field holding a NUL would go unquoted.
  if (Text.find_first_of(std::string(",\"\r\n\0", 5)) == std::string::npos) return Text;
  std::string field = "\"";
  for (const char c : Text) {
    // A quote inside a quoted field is doubled: a"b is written "a""b".
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

// Quadratic is tested first and wins if both flags are set; with neither, probing is by double
// hashing.
const char *ProbingOf(const RunRecord &Run) noexcept {
  return Run.Quadratic ? "quadratic" : Run.Linear ? "linear" : "double";
}

// The quality test's fields of a row: empty but for a quality run's functions.
std::string QualityCsv(const RunRecord &Run, const FunctionRecord &Figures) {
  // One comma for each of the nine quality columns, so that the columns after them stay in line.
  if (!Figures.Quality) return ",,,,,,,,,";
  const QualityFigures &q = *Figures.Quality;
  const bool avalanche = q.AvalancheMeasured();
  return ',' + CsvField(Run.KeySet) + ',' + std::to_string(q.Samples.Done) + ',' +
         std::to_string(q.Samples.Total) + ',' + std::to_string(q.Collisions) + ',' +
         Number(q.ExpectedCollisions) + ',' + Number(q.ChiSquarePerDf) + ',' + Number(q.PValue) +
         ',' + (avalanche ? Number(q.WorstBias) : std::string()) + ',' +
         (avalanche ? Number(q.MeanBias) : std::string());
}

// Goes over the records twice: first to learn which optional columns any run needs, then to write
// the rows. Once a column group is in the header, every row fills it or leaves it empty, whatever
// its kind.
std::string ResultsCsv(const std::vector<RunRecord> &Runs) {
  std::size_t columns = 0;
  bool quality = false;
  bool probing = false;  // a run with quadratic probing, Robin Hood or chaining figures
  for (const RunRecord &run : Runs) {
    quality = quality || run.Kind == RunKind::Quality;
    probing = probing || run.Quadratic || run.RobinHood;
    for (const FunctionRecord &f : run.Functions) {
      // Only whether this ends above zero matters: it decides if the probe count columns exist at
      // all.
      columns = std::max(columns, f.ProbeCounts.size());
      probing = probing || f.Chaining.has_value();
    }
  }

  std::string csv =
      "run number,kind of run,function,keys,table size,load factor,secondary function,"
      "average probes,ideal expectation,most probes,seconds,stopped,iterations,"
      "planned iterations,planned keys";
  if (quality)
    csv +=
        ",key set,samples,planned samples,collisions,expected collisions,chi-square per df,"
        "p value,worst avalanche bias,mean avalanche bias";
  if (probing) csv += ",probing,robin hood insertion,chaining";
  csv += ",keys file,keys file bytes,function seconds,program version";
  // Long, not wide: one row per probe count that occurs. A run of millions of
  // keys can need 100,000 probes for one key, and no spreadsheet opens as many
  // columns.
  const bool counts = columns > 0;
  if (counts) csv += ",probes,keys with probes";
  csv += '\n';

  for (std::size_t r = 0; r < Runs.size(); ++r) {
    const RunRecord &run = Runs[r];
    const bool speed = run.Kind == RunKind::Speed;
    const bool keyLengths = run.Kind == RunKind::KeyLengthSweep;
    const bool qualityRun = run.Kind == RunKind::Quality;
    for (const FunctionRecord &f : run.Functions) {
      csv += std::to_string(r + 1);
      csv += ',';
      csv += RunKindName(run.Kind);
      csv += ',' + CsvField(f.Name) + ',';
      if (qualityRun) {
        // The trailing commas leave secondary function, average, expectation, most probes and
        // seconds empty.
        csv += std::to_string(f.Keys()) + ',' + std::to_string(f.TableSize) + ',' +
               Number(f.LoadFactor()) + ",,,,,";
      } else if (keyLengths) {
        const CallFigures call = f.PerCall.value_or(CallFigures{});
        // The median goes into the seconds column, so nanoseconds are divided by 1e9: 25 ns is
        // written 2.5e-08.
        csv += ',' + std::to_string(call.KeyLength) + ",,,,,," + Number(call.MedianNs / 1e9);
      } else if (!speed) {
        const std::optional<double> uniform = UniformExpectation(run, f);
        csv += std::to_string(f.Keys()) + ',' + std::to_string(f.TableSize) + ',' +
               Number(f.LoadFactor()) + ',' + CsvField(run.Secondary) + ',' + Number(f.Average) +
               ',' + (uniform ? Number(*uniform) : std::string()) + ',' +
               std::to_string(f.MostProbes()) + ',';
      } else {
        csv += ",,,,,,," + Number(f.Seconds);
      }
      // A cut measurement must not read as a whole one: its mark, and what
      // it got through of what was planned.
      csv += f.Extent.Stopped ? ",true," : ",false,";
      // Speed and key-length runs fill the two iteration columns and leave planned keys empty; the
      // other kinds do the reverse.
      if (speed || keyLengths)
        csv += std::to_string(f.Extent.Done) + ',' + std::to_string(f.Extent.Total) + ',';
      else
        csv += ",," + std::to_string(f.Extent.Total);
      if (quality) csv += QualityCsv(run, f);
      if (probing) {
        const bool tables = run.Kind == RunKind::Distribution || run.Kind == RunKind::Sweep;
        csv += ',' + std::string(tables ? ProbingOf(run) : "") + ',' +
               (tables ? JsonBool(run.RobinHood) : std::string()) + ',' +
               (f.Chaining ? Number(*f.Chaining) : std::string());
      }
      csv += ',' + CsvField(run.KeysFile) + ',' +
             (run.KeysFileBytes ? std::to_string(*run.KeysFileBytes) : std::string()) + ',';
      // The function's whole run time is preferred; a speed run without one falls back on its
      // measured seconds, and other kinds leave the field empty.
      if (f.RunSeconds)
        csv += Number(*f.RunSeconds);
      else if (speed)
        csv += Number(f.Seconds);
      csv += ',' + std::string(ProgramVersion());
      if (!counts) {
        csv += '\n';
        continue;
      }
      // The row's fields so far, once per probe count that occurs.
      const std::size_t rowStart = csv.rfind('\n', csv.size() - 1) + 1;
      const std::string row = csv.substr(rowStart);
      bool any = false;
      if (!speed && !keyLengths && !qualityRun) {
        for (std::size_t p = 0; p < f.ProbeCounts.size(); ++p) {
          if (f.ProbeCounts[p] == 0) continue;
          // The first count completes the row already in csv, and later ones start from a copy of
          // it. Counts of {3, 0, 1} give two rows, ending in 1,3 and 3,1.
          if (any) csv += row;
          csv += ',' + std::to_string(p + 1) + ',' + std::to_string(f.ProbeCounts[p]) + '\n';
          any = true;
        }
      }
      // A function without probe counts still gets its one row, with both columns empty.
      if (!any) csv += ",,\n";
    }
  }
  return csv;
}

// The two literals are joined by the compiler, so SLOTWISE_VERSION must be defined as a quoted
// string.
const char *ProgramVersion() noexcept { return "slotwise " SLOTWISE_VERSION; }

// Runs before First keep the file they were given earlier; a First at or past the end changes
// nothing.
void NameKeysFile(std::vector<RunRecord> &Runs, std::size_t First, const std::string &Name,
                  std::optional<std::uint64_t> Bytes) {
  for (std::size_t r = First; r < Runs.size(); ++r) {
    if (Runs[r].Kind != RunKind::Distribution && Runs[r].Kind != RunKind::Sweep) continue;
    Runs[r].KeysFile = Name;
    Runs[r].KeysFileBytes = Bytes;
  }
}

std::string ResultsJson(const std::vector<RunRecord> &Runs) {
  std::string json = "{\n  \"program_version\": " + JsonString(ProgramVersion()) +
                     ",\n  \"runs\": [";
  for (std::size_t r = 0; r < Runs.size(); ++r) {
    const RunRecord &run = Runs[r];
    const bool speed = run.Kind == RunKind::Speed;
    const bool keyLengths = run.Kind == RunKind::KeyLengthSweep;
    json += r == 0 ? "\n" : ",\n";
    json += "    {\n      \"run\": " + std::to_string(r + 1) +
            ",\n      \"kind\": " + JsonString(RunKindName(run.Kind)) + ",\n      \"settings\": {";
    if (speed) {
      json += "\"key_length\": " + std::to_string(run.KeyLength) +
              ", \"iterations\": " + std::to_string(run.Iterations);
    } else if (run.Kind == RunKind::Quality) {
      json += "\"key_set\": " + JsonString(run.KeySet) +
              ", \"keys\": " + std::to_string(run.KeyCount) +
              ", \"table_size\": " + std::to_string(run.TableSize) +
              ", \"load_factor\": " + JsonNumber(run.LoadFactor) +
              ", \"samples\": " + std::to_string(run.Samples);
      if (run.DuplicatesSkipped)
        json += ", \"duplicates_skipped\": " + std::to_string(*run.DuplicatesSkipped);
    } else if (!keyLengths) {  // a key-length sweep's points hold their lengths
      json += "\"keys\": " + std::to_string(run.KeyCount);
      // Only a distribution has its table size and load factor among the settings; other table
      // runs show them with each function.
      if (run.Kind == RunKind::Distribution)
        json += ", \"table_size\": " + std::to_string(run.TableSize) +
                ", \"load_factor\": " + JsonNumber(run.LoadFactor);
      json += ", \"secondary_function\": " + JsonString(run.Secondary) +
              ", \"probing\": " + JsonString(ProbingOf(run));
      // Written only when true, so a reader must take a missing key as false.
      if (run.RobinHood) json += ", \"robin_hood\": true";
      if (run.DuplicatesSkipped)
        json += ", \"duplicates_skipped\": " + std::to_string(*run.DuplicatesSkipped);
      if (!run.KeysFile.empty()) {
        json += ", \"keys_file\": " + JsonString(run.KeysFile);
        if (run.KeysFileBytes)
          json += ", \"keys_file_bytes\": " + std::to_string(*run.KeysFileBytes);
      }
    }
    json += "},\n      \"functions\": [";
    for (std::size_t k = 0; k < run.Functions.size(); ++k) {
      const FunctionRecord &f = run.Functions[k];
      json += k == 0 ? "\n" : ",\n";
      json += "        {\"name\": " + JsonString(f.Name);
      // Chosen by the figures present rather than the run's kind, since JsonQuality reads them
      // unchecked.
      if (f.Quality) {
        json += JsonQuality(f);
      } else if (speed) {
        json += ", \"seconds\": " + JsonNumber(f.Seconds) +
                ", \"calls\": " + std::to_string(f.Extent.Done) +
                ", \"planned_calls\": " + std::to_string(f.Extent.Total);
      } else if (!keyLengths) {  // a key-length sweep's figures are all per call
        json += ", \"keys\": " + std::to_string(f.Keys()) +
                ", \"planned_keys\": " + std::to_string(f.Extent.Total) +
                ", \"table_size\": " + std::to_string(f.TableSize) +
                ", \"load_factor\": " + JsonNumber(f.LoadFactor()) +
                ", \"average_probes\": " + JsonNumber(f.Average) +
                ", \"ideal_expectation\": " + JsonNumber(UniformExpectation(run, f)) +
                (f.Chaining ? ", \"chaining\": " + JsonNumber(*f.Chaining) : std::string()) +
                ", \"most_probes\": " + std::to_string(f.MostProbes()) + ", \"probe_counts\": [";
        // Entry p counts the keys that took p + 1 probes. Zeros are kept here, unlike in the CSV,
        // because the position carries the meaning.
        for (std::size_t p = 0; p < f.ProbeCounts.size(); ++p)
          json += (p == 0 ? "" : ", ") + std::to_string(f.ProbeCounts[p]);
        json += ']';
      }
      if (f.PerCall) json += ", \"per_call\": " + JsonPerCall(*f.PerCall);
      if (f.RunSeconds) json += ", \"run_seconds\": " + JsonNumber(*f.RunSeconds);
      json += ", \"stopped\": ";
      json += JsonBool(f.Extent.Stopped);
      json += '}';
    }
    json += run.Functions.empty() ? "]\n    }" : "\n      ]\n    }";
  }
  json += Runs.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}

void RunList::AddFunction(FunctionRecord Figures) {
  if (Runs.empty()) return;  // nothing begun: no run to hold it
  Runs.back().Functions.push_back(std::move(Figures));
}
