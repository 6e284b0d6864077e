#pragma once
// Turns every error that the communication manager reports into the system
// message "Communication disturbed: '%1' !". One reporter is registered per
// process; a new load replaces the one of the load before.

#include "platform/comm/kq/Error/ObserverAbs.h"

namespace KPN {
namespace DeSer {

class ErrorReporter : public kq::Error::ObserverAbs {
public:
    void Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) override;
    static void Install();
};

}  // namespace DeSer
}  // namespace KPN
