// Stands in for a product whose subsystem has not been built yet: it has no
// behaviour and only names the class the mode's factory will make there, so
// that each mode's product list stays complete and readable.
#pragma once

#include "utility/ObjectAbs.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

namespace Factory {

class Pending : public KPN::Utility::ObjectAbs {
public:
    explicit Pending(const char* className) : className_(className) {}
    const std::string& ClassName() const { return className_; }

private:
    std::string className_;
};

typedef boost::shared_ptr<Pending> PendingPtr;

inline PendingPtr MakePending(const char* className) { return boost::make_shared<Pending>(className); }

} // namespace Factory
