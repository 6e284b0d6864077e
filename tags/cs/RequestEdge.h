#pragma once
// Detects the rising and falling edges of one request level. The level at
// construction counts as seen, so a request already set then is no edge.

#include <boost/function.hpp>

namespace Tag {
namespace CS {
namespace detail {

class RequestEdge {
public:
    explicit RequestEdge(boost::function<bool()> getter) : getter_(std::move(getter)), last_(getter_()) {}

    bool Rising()
    {
        const bool level = getter_();
        if (level && !last_) {
            last_ = true;
            return true;
        }
        return false;
    }
    bool Falling()
    {
        const bool level = getter_();
        if (!level && last_) {
            last_ = false;
            return true;
        }
        return false;
    }
    bool GetLast() const { return last_; }

private:
    boost::function<bool()> getter_;
    bool last_;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
