#include "script/event/EventTrigger.h"

#include "script/EventManager.h"
#include "script/ScriptManagerAbs.h"
#include "script/event/Event.h"
#include "script/event/EventClock.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/MqttClientManagerAbs.h"

#include "utility/Log.h"

namespace {
const char* const kChannel = "EventTrigger";
}

ScriptTrigger::ScriptTrigger(ScriptManagerAbs* scripts, Event& event, uint16_t number, bool keyFlag,
                             uint16_t unloadDelaySeconds)
    : event_(event), scripts_(scripts), scriptIndex_(number), keyFlag_(keyFlag),
      unloadDelayMs_(uint32_t(unloadDelaySeconds) * 1000u)
{
    if (keyFlag_) {
        callKey_ = number;
        scriptIndex_ = scripts_ ? scripts_->GetKeyScriptIndex(number) : 0xFFFF;
    }
}

ScriptTrigger::~ScriptTrigger()
{
    if (state_ == Loaded && scripts_)
        scripts_->UnsubscribeScriptTags(scriptIndex_, &event_);
    subscribed_ = false;
}

uint8_t ScriptTrigger::ComputeLoadMode()
{
    if (event_.GetRepeatSeconds() > event_.GetCacheThreshold()) {
        loaded_ = false;
        return Unload;
    }
    if (event_.IsRepeat() && event_.IsEventDriven()) {
        if (event_.GetLastFire() == 0) {
            loaded_ = false;
            return state_;
        }
        // How long ago, as a distance that survives the counter's wrap.
        const uint32_t since = EventClock::Instance().TickMs() - event_.GetLastFire();
        if (since > unloadDelayMs_) {
            loaded_ = false;
            return Unload;
        }
        loaded_ = state_ == Loaded;
        return state_;
    }
    return KeepLoaded;
}

void ScriptTrigger::UpdateLoadState()
{
    if (!scripts_)
        return;
    const uint8_t mode = ComputeLoadMode();
    if (mode == Unload && (state_ == Loaded || state_ == Initial)) {
        if (subscribed_ && state_ == Loaded) {
            scripts_->UnsubscribeScriptTags(scriptIndex_, &event_);
            scripts_->UnsubscribeKeyTags(callKey_);
            subscribed_ = false;
        }
        if (state_ == Loaded)
            loadResult_ = scripts_->UnloadScript(scriptIndex_);
        state_ = Unloaded;
    } else if (mode == KeepLoaded && (state_ == Unloaded || state_ == Initial)) {
        if (!subscribed_) {
            if (event_.GetType() != 0)
                scripts_->PrepareScript(scriptIndex_);
            scripts_->SubscribeScriptTags(scriptIndex_, &event_);
            scripts_->SubscribeKeyTags(callKey_);
            subscribed_ = true;
        }
        state_ = Loaded;
        scripts_->LoadScript(scriptIndex_);
        loaded_ = true;
    }
}

void ScriptTrigger::OnCycle()
{
    if (state_ == Loaded)
        UpdateLoadState();
}

void ScriptTrigger::DoExecute()
{
    if (!scripts_)
        return;
    const bool logging = KPN::Utility::IsLogEnabled(kq::Logger::Log::Test, kChannel);
    const std::string name = logging ? scripts_->GetScriptName(scriptIndex_) : std::string();
    KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTART]: ScriptTrigger_DoExecute_" << name << "\n";
    UpdateLoadState();
    // Tag writes of a polled event's script are not the operator's.
    const bool polled = !event_.IsEventDriven();
    EventEnvironmentAbs& environment = event_.GetManager().GetEnvironment();
    const int32_t origin = polled ? environment.SetUserLogOrigin(1) : 0;
    if (state_ == Loaded) {
        if (!loadResult_)
            loadResult_ = scripts_->LoadScript(scriptIndex_);
        if (keyFlag_)
            scripts_->RunLoadedKeyScript(callKey_);
        else
            scripts_->RunLoadedScript(scriptIndex_);
    } else if (keyFlag_) {
        scripts_->RunKeyScript(callKey_, false);
    } else {
        scripts_->RunEventScript(scriptIndex_, false);
    }
    KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTOP]: ScriptTrigger_DoExecute_" << name << "\n";
    if (polled)
        environment.SetUserLogOrigin(origin);
}

void SendMqttMessage::DoExecute()
{
    KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTART]: SendMqttMessage_DoExecute_" << number_ << "\n";
    MqttClientManagerAbs* mqtt = event_.GetManager().GetEnvironment().GetMqttClientManager();
    if (!mqtt)
        return;
    // A number outside the message table names no message.
    if (number_ < mqtt->GetOutgoingMessageCount())
        mqtt->Publish(number_);
    KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTOP]: SendMqttMessage_DoExecute_" << number_ << "\n";
}

void ScreenChangeTrigger::DoExecute()
{
    KPN_LOG(kq::Logger::Log::Test, kChannel) << "[EventTrigger]: Triggered a screen change to " << screen_ << "\n";
    event_.GetManager().GetEnvironment().ChangeScreen(screen_);
}
