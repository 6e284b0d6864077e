#include "EmulatedRuntime.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "rpc/MarshallReader.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/commemul/ModuleKDXDaemon.h"

#include <boost/make_shared.hpp>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace PeerTest {

namespace {

const uint8_t TagValueService = 15, PlcRecordService = 16;

class Mapper : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
public:
    bool GetTagId(const DataModel::DataAbs*, uint32_t&) const override { return false; }
    DataModel::DataAbs* GetData(uint32_t id) const override
    {
        return id == 1 ? level : id == 2 ? speed : id == 3 ? slow : nullptr;
    }
    DataModel::Data<int>* level = nullptr;
    DataModel::Data<int>* speed = nullptr;
    DataModel::Data<int>* slow = nullptr;
};

// Stands in for the GUI thread: runs posted work in order.
class WorkThread {
public:
    WorkThread() : thread_([this] { Run(); }) {}
    ~WorkThread()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        signal_.notify_one();
        thread_.join();
    }
    void Post(const boost::function<void()>& work)
    {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(work);
        signal_.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            boost::function<void()> work;
            {
                std::unique_lock<std::mutex> guard(lock_);
                signal_.wait(guard, [this] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                work = queue_.front();
                queue_.pop_front();
            }
            work();
        }
    }
    std::mutex lock_;
    std::condition_variable signal_;
    std::deque<boost::function<void()> > queue_;
    bool stop_ = false;
    std::thread thread_;
};

class Inspect : public Q2Q::ServiceHandlerAbs {
public:
    Inspect(uint8_t id, const boost::shared_ptr<Q2Q::RpcClient>& client, DataModel::Data<int>* level)
        : id_(id), client_(client), level_(level)
    {
    }
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override
    {
        if (id_ == TagValueService) {
            client_->SendCompletionByte(connection, token, static_cast<uint8_t>(level_->GetValue()));
            return true;
        }
        Q2Q::CompletionTextResult record;
        record.result = 1;
        for (const std::string& entry : kq::Manager::Instance().GetSimulatedPlc(0)->GetRecord())
            record.text += entry + "\n";
        client_->SendCompletionText(connection, token, record);
        return true;
    }

private:
    uint8_t id_;
    boost::shared_ptr<Q2Q::RpcClient> client_;
    DataModel::Data<int>* level_;
};

} // namespace

class EmulatedRuntime {
public:
    explicit EmulatedRuntime(const boost::shared_ptr<Q2Q::RpcClient>& client) : speed(7)
    {
        char pattern[] = "/tmp/kaveno-q2q-peer-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        std::ofstream(dir + "/comm.ini") << "[Communication0]\nName=PLC1\nValue.Level=42\nBlockRead.Slow=4000\n";
        KQL::Plexbuild plexbuild;
        plexbuild.Open(dir);
        auto bag = plexbuild.GetCreator(0)->CreateCommunicationProperties(plexbuild.GetParameters(0));
        const int number = kq::Manager::Instance().CreateCommunication(*bag);
        // The settings are read: the folder goes at once, since the tests
        // end this peer with a kill as often as not.
        std::system(("rm -rf '" + dir + "'").c_str());
        kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(number);
        Register(proxy, level, "Level");
        Register(proxy, speed, "Speed");
        Register(proxy, slow, "Slow");
        proxy.RegistrationFinished();
        mapper = boost::make_shared<Mapper>();
        mapper->level = &level;
        mapper->speed = &speed;
        mapper->slow = &slow;
        emulation = boost::make_shared<CommEmulQ2Q::ModuleKDXDaemon>(
            client, mapper, [this](const boost::function<void()>& work) { gui.Post(work); });
        inspectValue.Bind(client, TagValueService, boost::make_shared<Inspect>(TagValueService, client, &level));
        inspectRecord.Bind(client, PlcRecordService, boost::make_shared<Inspect>(PlcRecordService, client, &level));
    }
    ~EmulatedRuntime()
    {
        kq::Manager::Destroy();
    }

private:
    static void Register(const kq::CommunicationProxy& proxy, DataModel::Data<int>& data, const std::string& name)
    {
        auto address = boost::make_shared<kq::TagAddressBag>();
        address->Set("Symbol", name);
        proxy.RegisterTag(kq::Core::Tag::SimpleTag(&data, address, 5, 10));
    }

    std::string dir;
    DataModel::Data<int> level, speed, slow;
    boost::shared_ptr<Mapper> mapper;
    WorkThread gui;
    boost::shared_ptr<CommEmulQ2Q::ModuleKDXDaemon> emulation;
    Q2Q::ServiceRegistration inspectValue, inspectRecord;
};

boost::shared_ptr<EmulatedRuntime> StartEmulatedRuntime(const boost::shared_ptr<Q2Q::RpcClient>& client)
{
    return boost::make_shared<EmulatedRuntime>(client);
}

} // namespace PeerTest
