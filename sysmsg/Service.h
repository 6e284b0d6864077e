// The process-wide system message service: the observers that receive every
// raised message and the table of message texts.
#pragma once

#include "sysmsg/Observer.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <mutex>
#include <string>
#include <vector>

namespace SystemMessage {

class ObserverList {
public:
    void Add(const boost::shared_ptr<Observer>& observer);
    void Clear();
    // Calls f on every observer in order, under the list's lock; the lock is
    // recursive so that an observer may raise another message.
    void ForEach(const boost::function<void(Observer&)>& f);

private:
    std::recursive_mutex lock_;
    std::vector<boost::shared_ptr<Observer> > observers_;
};

class TextTable {
public:
    TextTable();
    std::string Get(ID id);
    unsigned Count();

private:
    std::recursive_mutex lock_;
    std::vector<std::string> texts_;
};

class Service {
public:
    static Service* Instance();
    static void Destroy();

    void AddObserver(const boost::shared_ptr<Observer>& observer) { observers_.Add(observer); }
    void ClearObservers() { observers_.Clear(); }
    // Runs f on every observer of the active list, then applies the action.
    void Dispatch(const boost::function<void(Observer&)>& f, Action action);
    void ApplyAction(Action action);
    TextTable& Texts() { return texts_; }

private:
    Service() : active_(&observers_) {}
    ObserverList observers_;
    ObserverList* active_;
    TextTable texts_;
};

} // namespace SystemMessage
