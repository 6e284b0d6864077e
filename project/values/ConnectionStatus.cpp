#include "project/values/ConnectionStatus.h"

namespace Tag {

class ConnectionStatus::ChangeObserver : public DataModel::ObserverAbs {
public:
    ChangeObserver(ConnectionStatusOwnerAbs* owner, ConnectionStatus* status) : owner_(owner), status_(status) {}
    void OnValueChanged(DataModel::DataAbs*) override
    {
        if (owner_ && status_->aggregate_)
            owner_->OnConnectionStatusChanged(status_->aggregate_->GetState());
    }
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}

private:
    ConnectionStatusOwnerAbs* owner_;
    ConnectionStatus* status_;
};

ConnectionStatus::ConnectionStatus(ConnectionStatusOwnerAbs* owner, std::unique_ptr<StatusAggregateAbs> aggregate)
    : aggregate_(std::move(aggregate))
{
    aggregate_->RegisterChangeObserver(
        KPN::Utility::OptionalOwner<DataModel::ObserverAbs>::Own(new ChangeObserver(owner, this)));
}

ConnectionStatus::~ConnectionStatus()
{
    for (std::size_t i = 0; i < statusObservers_.size() && i < values_.size(); ++i)
        values_[i]->GetData()->RemoveObserver(statusObservers_[i].get());
    aggregate_.reset();
    statusObservers_.clear();
    values_.clear();
}

std::size_t ConnectionStatus::AddCommunication()
{
    values_.push_back(std::make_unique<NumericValue<bool>>(false));
    NumericValue<bool>& value = *values_.back();
    aggregate_->RegisterValue(value);
    statusObservers_.push_back(aggregate_->CreateStatusObserver(value, statusObservers_.size()));
    value.GetData()->AddObserver(statusObservers_.back().get());
    return values_.size();
}

}  // namespace Tag
