// Costs of the alarm history's hot paths: appending one entry to the flash
// history (journalled, with a whole-block write every 256 entries) and the
// pending-alarm answer over a full history.
#include "alarm/FlashHistory.h"
#include "alarm/History.h"
#include "alarm/KdxFlash.h"
#include "alarm/ServiceBackend.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

const std::uint32_t Base = 100;
const std::uint32_t AlarmCount = 64;

class Tags : public ValueStoreAbs {
public:
    Tags()
    {
        for (std::uint32_t k = 0; k < AlarmCount; ++k) {
            std::unique_ptr<BitValue> bit(new BitValue(false));
            bit->alarmNumber = static_cast<std::uint16_t>(k);
            bit->definitionFlags[1] = 1;
            bit->definitionFlags[2] = 1;
            bits_[Base + k] = std::move(bit);
        }
    }
    Value* GetValue(std::uint32_t id) const override
    {
        auto it = bits_.find(id);
        return it == bits_.end() ? nullptr : it->second.get();
    }
    void SetValue(std::uint32_t, KPN::Utility::OptionalOwner<Value>&&) override {}
    BitValue* Bit(std::uint32_t k) { return static_cast<BitValue*>(bits_[Base + k].get()); }

private:
    std::map<std::uint32_t, std::unique_ptr<BitValue>> bits_;
};

struct NoDelete {
    void operator()(ValueStoreAbs*) const {}
};

Tags tags;
std::string deviceDir;

boost::shared_ptr<Alarm::FlashHistory> MakeFlash()
{
    auto flash = boost::make_shared<Alarm::FlashHistory>(boost::make_shared<Alarm::KdxFlash>(),
                                                         boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete()), Base);
    flash->SetAlarmCount(AlarmCount);
    Alarm::AlarmContainer loaded;
    flash->Load(loaded);
    return flash;
}

double AppendMicros(int count)
{
    auto flash = MakeFlash();
    const std::vector<std::int32_t> open(AlarmCount, -1);
    const Alarm::AlarmContainer none;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        std::int32_t index;
        Alarm::AlarmContainer merged;
        flash->Save(Alarm::Alarm(tags.Bit(i % AlarmCount), 1 + i, Alarm::Alarm::KindCame), none, open, index, merged);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
}

void BM_FlashAppend(benchmark::State& state)
{
    auto flash = MakeFlash();
    const std::vector<std::int32_t> open(AlarmCount, -1);
    const Alarm::AlarmContainer none;
    std::uint32_t i = 0;
    for (auto _ : state) {
        std::int32_t index;
        Alarm::AlarmContainer merged;
        flash->Save(Alarm::Alarm(tags.Bit(i % AlarmCount), 1 + i, Alarm::Alarm::KindCame), none, open, index, merged);
        ++i;
    }
}
BENCHMARK(BM_FlashAppend);

void BM_PendingRuleFullHistory(benchmark::State& state)
{
    auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), AlarmCount, 5000);
    Alarm::AlarmContainer entries;
    for (std::uint32_t i = 0; i < 5000; ++i)
        entries.push_back(Alarm::Alarm(tags.Bit(i % AlarmCount), 1 + i, Alarm::Alarm::KindAckInactive));
    history->SetEntries(entries);
    Alarm::ServiceBackend backend(history, boost::shared_ptr<Alarm::FileSaver>(), Alarm::ServiceBackend::EventNotifier(),
                                  Base, false, nullptr, nullptr);
    for (auto _ : state) {
        backend.SetEntries(entries);  // marks the answer stale
        benchmark::DoNotOptimize(backend.IsAlarmPending());
    }
}
BENCHMARK(BM_PendingRuleFullHistory);

} // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/alarmbench.XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    deviceDir = pattern;
    ::setenv("KAVENO_DEVICE_DIR", pattern, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("alarm_flash_append: %.2f us\n", AppendMicros(4096));
    boost::system::error_code ignored;
    boost::filesystem::remove_all(deviceDir, ignored);
    return 0;
}
