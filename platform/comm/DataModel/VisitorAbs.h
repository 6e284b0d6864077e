// Double dispatch over the thirteen datum types: Data<T>::Accept calls the
// one Visit overload of its own T.
#pragma once

#include "platform/comm/DataModel/Duration.h"
#include "platform/comm/DataModel/String.h"

#include <cstdint>

namespace DataModel {

template <typename T> class Data;

class VisitorAbs {
public:
    virtual ~VisitorAbs() = default;
#define KAVENO_DATAMODEL_VISIT(T)              \
    virtual void Visit(const Data<T>& data) = 0; \
    virtual void Visit(Data<T>& data) = 0;
    KAVENO_DATAMODEL_VISIT(bool)
    KAVENO_DATAMODEL_VISIT(signed char)
    KAVENO_DATAMODEL_VISIT(unsigned char)
    KAVENO_DATAMODEL_VISIT(short)
    KAVENO_DATAMODEL_VISIT(unsigned short)
    KAVENO_DATAMODEL_VISIT(int)
    KAVENO_DATAMODEL_VISIT(unsigned int)
    KAVENO_DATAMODEL_VISIT(std::int64_t)
    KAVENO_DATAMODEL_VISIT(std::uint64_t)
    KAVENO_DATAMODEL_VISIT(float)
    KAVENO_DATAMODEL_VISIT(double)
    KAVENO_DATAMODEL_VISIT(Duration)
    KAVENO_DATAMODEL_VISIT(String)
#undef KAVENO_DATAMODEL_VISIT
};

// A visitor whose every operation does nothing; derive and override the
// types of interest.
class VisitorNull : public VisitorAbs {
public:
#define KAVENO_DATAMODEL_VISIT(T)                     \
    void Visit(const Data<T>&) override {} \
    void Visit(Data<T>&) override {}
    KAVENO_DATAMODEL_VISIT(bool)
    KAVENO_DATAMODEL_VISIT(signed char)
    KAVENO_DATAMODEL_VISIT(unsigned char)
    KAVENO_DATAMODEL_VISIT(short)
    KAVENO_DATAMODEL_VISIT(unsigned short)
    KAVENO_DATAMODEL_VISIT(int)
    KAVENO_DATAMODEL_VISIT(unsigned int)
    KAVENO_DATAMODEL_VISIT(std::int64_t)
    KAVENO_DATAMODEL_VISIT(std::uint64_t)
    KAVENO_DATAMODEL_VISIT(float)
    KAVENO_DATAMODEL_VISIT(double)
    KAVENO_DATAMODEL_VISIT(Duration)
    KAVENO_DATAMODEL_VISIT(String)
#undef KAVENO_DATAMODEL_VISIT
};

} // namespace DataModel
