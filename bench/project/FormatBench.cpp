// Throughput of the value formatter: display text and text input per number
// format, for a signed 32-bit tag value with a two-decimal conversion entry.
// Prints one figure line: the slowest number format's texts per second,
// from rounds of all formats taken in turn.
#include "project/format/ConversionTable.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"

#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Format {
  const char* name;
  std::uint8_t code;
  int value;
};

const Format kFormats[] = {
    {"decimal", 0, 123456}, {"hex", 1, 0xBEEF},
    {"octal", 2, 0755},     {"binary", 3, 0x5A5A},
    {"bcd", 4, 0x1234},     {"minsec", 5, 3725},
    {"none6", 6, 1},        {"none7", 7, 1},
    {"hms", 8, 45296},      {"sms", 9, 12345},
    {"msms", 10, 83456},    {"hm", 11, 754},
    {"ms", 12, 754},        {"decimalfixed", 13, 123456},
};

std::unique_ptr<ConversionTable> MakeTable() {
  auto table = std::make_unique<ConversionTable>();
  UnitConversion entry;
  entry.kind = UnitConversion::KindScaleThenOffset;
  entry.multiplier = 9;
  entry.divisor = 5;
  entry.offset = 32;
  entry.digits = 6;
  entry.decimals = 2;
  entry.leadingZeros = true;
  table->AddEntry(entry);
  table->AddGroup(
      std::make_unique<ConversionGroup>(nullptr, 0, ConversionGroup::NotSwitchable, std::vector<std::uint16_t>{0}));
  return table;
}

const ConversionTable& Table() {
  static std::unique_ptr<ConversionTable> table = MakeTable();
  return *table;
}

void FormatText(benchmark::State& state, Format format) {
  NumericValue<int> value(format.value);
  // Time formats show the plain count; the others go through the entry.
  const bool time = format.code == 5 || (format.code >= 8 && format.code <= 12);
  ValueFormatter formatter(&value, format.code, &Table(), time ? 0xFFFF : 0, 0);
  formatter.SetDecimalPlaces(2);
  for (auto _ : state) benchmark::DoNotOptimize(formatter.GetText().data());
}

void ParseText(benchmark::State& state, Format format) {
  NumericValue<int> value(format.value);
  const bool time = format.code == 5 || (format.code >= 8 && format.code <= 12);
  ValueFormatter formatter(&value, format.code, &Table(), time ? 0xFFFF : 0, 0);
  formatter.SetDecimalPlaces(2);
  const std::string text = formatter.GetText();
  for (auto _ : state) benchmark::DoNotOptimize(formatter.SetText(text));
}

// What formatting costs without the formatter: the library's conversion of
// the same number to decimal text.
void PlainToChars(benchmark::State& state) {
  int value = 123456;
  char buf[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}

bool IsShown(const Format& f) { return f.code != 6 && f.code != 7; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds per text of one batch.
template <class Call>
double Batch(Call&& call) {
  constexpr int kTexts = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTexts; ++i) call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kTexts;
}

// The figure: batches of every format and of the baseline taken in turn for
// a number of rounds, so that all see the same load of the machine; per
// format the median batch; the slowest format's texts per second.
void PrintFigure() {
  struct Subject {
    const Format* format;
    std::unique_ptr<NumericValue<int>> value;
    std::unique_ptr<ValueFormatter> formatter;
    std::vector<double> seconds;
  };
  std::vector<std::unique_ptr<Subject>> subjects;
  for (const Format& f : kFormats) {
    if (!IsShown(f)) continue;
    auto s = std::make_unique<Subject>();
    s->format = &f;
    s->value = std::make_unique<NumericValue<int>>(f.value);
    const bool time = f.code == 5 || (f.code >= 8 && f.code <= 12);
    s->formatter = std::make_unique<ValueFormatter>(s->value.get(), f.code, &Table(), time ? 0xFFFF : 0, 0);
    s->formatter->SetDecimalPlaces(2);
    subjects.push_back(std::move(s));
  }
  std::vector<double> plain;
  int number = 123456;
  char buf[32];
  for (int round = 0; round < 31; ++round) {
    for (auto& s : subjects)
      s->seconds.push_back(Batch([&] { benchmark::DoNotOptimize(s->formatter->GetText().data()); }));
    plain.push_back(Batch([&] {
      benchmark::DoNotOptimize(number);
      benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, number).ptr);
    }));
  }
  double slowest = 0;
  std::string slowestName;
  for (const auto& s : subjects) {
    const double seconds = Median(s->seconds);
    if (seconds > slowest) {
      slowest = seconds;
      slowestName = s->format->name;
    }
  }
  const double baseline = Median(plain);
  if (slowest <= 0 || baseline <= 0) return;
  const double ours = 1e-6 / slowest, library = 1e-6 / baseline;
  std::cout << Bench::FigureLine(
                   "value formatting per core in M/s, slowest number format " + slowestName + " against plain to_chars",
                   ours, {ours, "M/s"}, {library, "M/s"}, ">=", 5)
            << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Format& f : kFormats) {
    benchmark::RegisterBenchmark((std::string("format_") + f.name).c_str(), FormatText, f);
    benchmark::RegisterBenchmark((std::string("parse_") + f.name).c_str(), ParseText, f);
  }
  benchmark::RegisterBenchmark("format_baseline_to_chars", PlainToChars);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintFigure();
  benchmark::Shutdown();
  return 0;
}
