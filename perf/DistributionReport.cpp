/*
 * Turns one function's probe counts into the text of its result line. ReportLine asks
 * DistributionText for the bracketed part only when distributions are shown, and DistributionText
 * rounds its shares through RoundedPercentage. No state is kept between calls, so their order is
 * free.
 */
#include "perf/DistributionReport.h"

#include "perf/Format.h"

#include <cfloat>

// The rounding depends on the product being exact, which needs a significand of
// at least 64 bits (53 of the double and 7 of the factor 100).
static_assert(LDBL_MANT_DIG >= 64, "percentages need an extended-precision long double");

long long RoundedPercentage(double X) noexcept {
  const long double scaled = static_cast<long double>(X) * 100.0L + 0.5L;
  if (!(scaled > -9.0e18L && scaled < 9.0e18L)) return 0;  // NaN or absurd: no undefined cast
  return static_cast<long long>(scaled);
}

std::string DistributionText(const ProbeDistribution &Distribution, std::uint32_t Count,
                             bool ShowProbeNumbers, bool IncludePercentages) {
  std::string text;
  if (Distribution.empty()) return text;
  // The map is sorted, so its last key is the largest; an empty map has no last entry and must
  // have returned above.
  const int largest = Distribution.rbegin()->first;
  double cumulative = 0.0;
  auto entry = Distribution.begin();
  // Counts {1: 5, 3: 2} with Count 7 and both options on give "1:5[71/71%] 0 3:2[29/100%]".
  for (int j = 1; j <= largest; ++j) {
    while (entry != Distribution.end() && entry->first < j) ++entry;
    const int c = (entry != Distribution.end() && entry->first == j) ? entry->second : 0;
    if (j != 1) text += ' ';
    if (ShowProbeNumbers && c != 0) {
      text += std::to_string(j);
      text += ':';
    }
    text += std::to_string(c);
    if (IncludePercentages && c != 0) {
      const double f = static_cast<double>(c) / static_cast<double>(Count);
      // Sums the unrounded shares, so rounding errors do not pile up: three equal thirds show 33,
      // 67 and 100.
      cumulative += f;
      text += '[';
      text += std::to_string(RoundedPercentage(f));
      text += '/';
      text += std::to_string(RoundedPercentage(cumulative));
      text += "%]";
    }
  }
  return text;
}

std::string ReportLine(std::string_view Name, double Average, const ProbeDistribution &Distribution,
                       std::uint32_t Count, const ReportOptions &Options) {
  // A string_view need not end in a NUL, so this precision bounds the read; longer names than 18
  // are not cut.
  const int width = static_cast<int>(Name.size());
  if (!Options.ShowDistributions) return Format("%18.*s: %3.3f", width, Name.data(), Average);
  const std::string inner =
      DistributionText(Distribution, Count, Options.ShowProbeNumbers, Options.IncludePercentages);
  return Format("%18.*s: %3.3f (%s)", width, Name.data(), Average, inner.c_str());
}

std::string ExpansionsLine(std::uint32_t Expansions) {
  return "Expansions: " + std::to_string(Expansions);
}

std::string UniformComparison(double Measured, std::optional<double> Expected) {
  if (!Expected) return "; ideal \u2013";
  // Measured 1.65 against 1.5 expected gives ratio 1.10; above 1 means more probes than expected.
  return Format("; ideal %.3f, ratio %.2f", *Expected, Measured / *Expected);
}
