#pragma once
// The result lines of one function of the distribution test: the average
// number of probes per key and, on request, how many keys needed 1, 2, 3 ...
// probes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Number of keys (value) per number of probes of one insertion (key).
using ProbeDistribution = std::map<int, int>;

struct ReportOptions {
  bool ShowDistributions = false;
  bool ShowProbeNumbers = false;    // only with ShowDistributions
  bool IncludePercentages = false;  // only with ShowDistributions
};

// The integer part of X * 100 + 0.5, formed in extended precision from the
// double X: double arithmetic would round 0.245 * 100 up to exactly 24.5.
[[nodiscard]] long long RoundedPercentage(double X) noexcept;

// The text inside the parentheses: one group per number of probes from 1 to
// the largest, a bare 0 where no key needed that many.
[[nodiscard]] std::string DistributionText(const ProbeDistribution &Distribution,
                                           std::uint32_t Count, bool ShowProbeNumbers,
                                           bool IncludePercentages);

// "%18s: %3.3f", with " (<distribution>)" when distributions are shown.
[[nodiscard]] std::string ReportLine(std::string_view Name, double Average,
                                     const ProbeDistribution &Distribution, std::uint32_t Count,
                                     const ReportOptions &Options);

// "Expansions: <n>", written only when the table grew.
[[nodiscard]] std::string ExpansionsLine(std::uint32_t Expansions);

// "; ideal <expected, 3 decimals>, ratio <measured / expected, 2 decimals>";
// "; ideal \u2013" (an en dash, UTF-8) without an expectation.
[[nodiscard]] std::string UniformComparison(double Measured, std::optional<double> Expected);
