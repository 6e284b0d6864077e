// Throughput of the value formatter: display text and text input per number
// format, for a signed 32-bit tag value with a two-decimal conversion entry.
// Prints one figure line: the slowest number format's texts per second.
#include "project/format/ConversionTable.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"

#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <charconv>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Format {
    const char* name;
    std::uint8_t code;
    int value;
};

const Format kFormats[] = {
    {"decimal", 0, 123456},  {"hex", 1, 0xBEEF},        {"octal", 2, 0755},      {"binary", 3, 0x5A5A},
    {"bcd", 4, 0x1234},      {"minsec", 5, 3725},       {"none6", 6, 1},         {"none7", 7, 1},
    {"hms", 8, 45296},       {"sms", 9, 12345},         {"msms", 10, 83456},     {"hm", 11, 754},
    {"ms", 12, 754},         {"decimalfixed", 13, 123456},
};

std::unique_ptr<ConversionTable> MakeTable()
{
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
    table->AddGroup(std::make_unique<ConversionGroup>(nullptr, 0, ConversionGroup::NotSwitchable,
                                                      std::vector<std::uint16_t>{0}));
    return table;
}

const ConversionTable& Table()
{
    static std::unique_ptr<ConversionTable> table = MakeTable();
    return *table;
}

void FormatText(benchmark::State& state, Format format)
{
    NumericValue<int> value(format.value);
    // Time formats show the plain count; the others go through the entry.
    const bool time = format.code == 5 || (format.code >= 8 && format.code <= 12);
    ValueFormatter formatter(&value, format.code, &Table(), time ? 0xFFFF : 0, 0);
    formatter.SetDecimalPlaces(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.GetText().data());
}

void ParseText(benchmark::State& state, Format format)
{
    NumericValue<int> value(format.value);
    const bool time = format.code == 5 || (format.code >= 8 && format.code <= 12);
    ValueFormatter formatter(&value, format.code, &Table(), time ? 0xFFFF : 0, 0);
    formatter.SetDecimalPlaces(2);
    const std::string text = formatter.GetText();
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.SetText(text));
}

// What formatting costs without the formatter: the library's conversion of
// the same number to decimal text.
void PlainToChars(benchmark::State& state)
{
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

}  // namespace

int main(int argc, char** argv)
{
    for (const Format& f : kFormats) {
        benchmark::RegisterBenchmark((std::string("format_") + f.name).c_str(), FormatText, f)
            ->Repetitions(5)
            ->MinTime(0.1);
        benchmark::RegisterBenchmark((std::string("parse_") + f.name).c_str(), ParseText, f);
    }
    benchmark::RegisterBenchmark("format_baseline_to_chars", PlainToChars)->Repetitions(5)->MinTime(0.1);
    benchmark::Initialize(&argc, argv);
    Bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The figure is the slowest of the number formats (codes 6 and 7 show
    // nothing), in texts per second on one core, from the median repetition.
    double slowest = 0;
    std::string slowestName;
    for (const Format& f : kFormats) {
        const double seconds = reporter.MedianSeconds(std::string("format_") + f.name);
        if (!IsShown(f) || seconds <= 0)
            continue;
        if (seconds > slowest) {
            slowest = seconds;
            slowestName = f.name;
        }
    }
    const double baseline = reporter.MedianSeconds("format_baseline_to_chars");
    if (slowest > 0 && baseline > 0) {
        const double ours = 1e-6 / slowest, plain = 1e-6 / baseline;
        std::cout << Bench::FigureLine("value formatting per core in M/s, slowest number format (" + slowestName +
                                           "), baseline std::to_chars",
                                       ours, {ours, "M/s"}, {plain, "M/s"}, ">=", 5)
                  << std::endl;
    }
    benchmark::Shutdown();
    return 0;
}
