/*
 * Turns array tags into graph series and keeps the bound graph up to date with them. The
 * constructor first works out a length per curve, then BuildSeries looks the elements up in the
 * store and creates a series by element type, with an index series for X when no X arrays are
 * given. Series read their elements at the moment of the call, so a changed value needs no
 * copying, only a redraw. AttachControl subscribes to the elements; their changes reach
 * OnTagChanged, which starts a timer whose expiry refreshes the graph.
 */
#include "controls/graph/GraphDataArray.h"

#include "controls/foundation/ScreenContainerAbs.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "platform/guikit/CGUIException.h"
#include "project/values/NumericValueBase.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/ValueManager.h"
#include "trend/GraphControlAbs.h"
#include "utility/Log.h"

#include <algorithm>
#include <limits>

namespace KPN {
namespace Controls {

namespace {

// A view can only shorten the series; without one the full length counts.
uint32_t Shown(uint32_t length, const Trend::GraphViewAbs* view) {
  return view ? std::min(length, view->GetPointCount()) : length;
}

// Ranges from the first element's limits in its own type: the display
// limits first, then the limits.
template <class T>
class ArraySeries : public ArraySeriesBase {
 public:
  using ArraySeriesBase::ArraySeriesBase;
  void GetRange1(double& min, double& max) const override {
    Limits(min, max, &NumericValueBase<T>::GetLowerDisplayLimit, &NumericValueBase<T>::GetUpperDisplayLimit);
  }
  void GetRange2(double& min, double& max) const override {
    Limits(min, max, &NumericValueBase<T>::GetLowerLimit, &NumericValueBase<T>::GetUpperLimit);
  }

 private:
  using Limit = T (NumericValueBase<T>::*)() const;
  void Limits(double& min, double& max, Limit low, Limit high) const {
    const NumericValueBase<T>* v = Numeric();
    // No usable first element, or one whose numeric type is not T: the base class supplies the
    // range instead.
    if (!v) return GraphDataSeries::GetRange1(min, max);
    min = static_cast<double>((v->*low)());
    max = static_cast<double>((v->*high)());
  }
  const NumericValueBase<T>* Numeric() const {
    return m_capacity > 0 ? dynamic_cast<const NumericValueBase<T>*>(First()) : nullptr;
  }
};

class BoolArraySeries : public ArraySeriesBase {
 public:
  using ArraySeriesBase::ArraySeriesBase;
  // A bool has no limits to read, so both ranges are fixed at 0 to 1 unless the series is empty.
  void GetRange1(double& min, double& max) const override {
    if (m_capacity == 0) return GraphDataSeries::GetRange1(min, max);
    min = 0.0;
    max = 1.0;
  }
  void GetRange2(double& min, double& max) const override { GetRange1(min, max); }
};

}  // namespace

ArraySeriesBase::ArraySeriesBase(uint32_t length, std::vector<Value*> elements, uint32_t found)
    : GraphDataSeries(length), m_elements(std::move(elements)), m_found(found) {
  // Only ever grows the list, padding it with nulls up to length; GetValue reads the padding as 0.
  m_elements.resize(std::max<size_t>(m_elements.size(), length), nullptr);
}

const Value* ArraySeriesBase::First() const { return m_elements.empty() ? nullptr : m_elements.front(); }

double ArraySeriesBase::GetValue(uint32_t i) const {
  const uint32_t e = Shown(m_capacity, m_view);
  if (i >= e) return 0.0;
  // Sample 0 is the last element shown. With 10 elements and a view of 4 points, e is 4: sample 0
  // reads element 3 and sample 3 reads element 0.
  const uint32_t k = e - i - 1;
  if (k < m_found && k < m_elements.size() && m_elements[k]) return m_elements[k]->GetDouble();
  return 0.0;
}

std::unique_ptr<ArraySeriesBase> ArraySeriesBase::Create(int typeCode, uint32_t length, std::vector<Value*> elements,
                                                         uint32_t found) {
  std::unique_ptr<ArraySeriesBase> s;
  switch (typeCode) {
    case DataModel::TypeBool: s.reset(new BoolArraySeries(length, std::move(elements), found)); break;
    case DataModel::TypeInt8: s.reset(new ArraySeries<signed char>(length, std::move(elements), found)); break;
    case DataModel::TypeInt16: s.reset(new ArraySeries<short>(length, std::move(elements), found)); break;
    case DataModel::TypeInt32: s.reset(new ArraySeries<int>(length, std::move(elements), found)); break;
    case DataModel::TypeInt64: s.reset(new ArraySeries<int64_t>(length, std::move(elements), found)); break;
    case DataModel::TypeUInt8: s.reset(new ArraySeries<unsigned char>(length, std::move(elements), found)); break;
    case DataModel::TypeUInt16: s.reset(new ArraySeries<unsigned short>(length, std::move(elements), found)); break;
    case DataModel::TypeUInt32: s.reset(new ArraySeries<unsigned int>(length, std::move(elements), found)); break;
    case DataModel::TypeUInt64: s.reset(new ArraySeries<uint64_t>(length, std::move(elements), found)); break;
    case DataModel::TypeFloat: s.reset(new ArraySeries<float>(length, std::move(elements), found)); break;
    case DataModel::TypeDouble: s.reset(new ArraySeries<double>(length, std::move(elements), found)); break;
    // An unknown code leaves the result null, which BuildSeries turns into an exception.
    default: break;
  }
  return s;
}

double IndexSeries::GetValue(uint32_t i) const {
  const uint32_t e = Shown(m_capacity, m_view);
  if (i >= e) return 0.0;
  // With start 5, step 2 and 4 points shown, sample 0 gives 5 + 3 * 2 = 11 and sample 3 gives 5.
  // The arithmetic is unsigned 32-bit and wraps on overflow.
  return static_cast<double>(static_cast<uint32_t>(m_start + (e - i - 1) * m_step));
}

// The arrays are held by reference and must outlive this object. The curve count passed to the
// base is capped at 255 to fit its 8-bit type.
GraphDataArray::GraphDataArray(ScreenContainerAbs* container, const std::vector<Trend::TagArrayEntry>& arrays,
                               const XRecord& x, bool xy, const std::vector<uint32_t>& yIds,
                               const std::vector<uint32_t>& xIds, ValueStoreAbs* store)
    : GraphData(0, Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1),
                static_cast<uint8_t>(std::min<size_t>(std::max(yIds.size(), xIds.size()), 255))),
      m_container(container),
      m_arrays(arrays),
      m_store(store ? store : static_cast<ValueStoreAbs*>(ValueManager::Instance())),
      m_xy(xy) {
  for (uint32_t id : yIds) m_lengths.push_back(ElementCount(id));
  for (size_t i = 0; i < xIds.size(); ++i) {
    if (i >= m_lengths.size()) m_lengths.push_back(0);
    // An X and a Y array of one curve share the larger count: 10 Y and 6 X elements give length
    // 10.
    m_lengths[i] = std::max<uint32_t>(m_lengths[i], ElementCount(xIds[i]));
  }
  BuildSeries(yIds, 0);
  if (!xIds.empty()) {
    BuildSeries(xIds, 0);
  } else {
    const uint32_t start = x.mode == 3 ? 0 : x.start;
    const uint32_t step = x.mode == 3 ? 1 : x.step;
    // Must follow BuildSeries for the Y arrays, which raises m_capacity to the largest element
    // count.
    m_xSeries.reset(new IndexSeries(m_capacity, start, step));
  }
}

GraphDataArray::~GraphDataArray() {
  // Unsubscribes before the members go, as the container would otherwise keep notifying a
  // destroyed object.
  if (m_subscribed && m_control) DetachControl(m_control, false);
  StopAnimation();
}

uint16_t GraphDataArray::ElementCount(uint32_t arrayId) const {
  return arrayId < m_arrays.size() ? m_arrays[arrayId].count : 0;
}

void GraphDataArray::BuildSeries(const std::vector<uint32_t>& ids, size_t firstCurve) {
  for (size_t n = 0; n < ids.size(); ++n) {
    const uint32_t id = ids[n];
    m_ids.push_back(id);
    const uint16_t count = ElementCount(id);
    m_capacity = std::max<uint32_t>(m_capacity, count);
    std::vector<Value*> found;
    // A negative first element names no tag: a damaged entry must not wrap
    // around onto the tags of the lowest ids.
    if (id < m_arrays.size() && m_store && m_arrays[id].firstElementId >= 0) {
      const uint32_t first = static_cast<uint32_t>(m_arrays[id].firstElementId);
      for (uint32_t k = 0; k < count; ++k)
        if (Value* v = m_store->GetValue(first + k)) found.push_back(v);
    }
    if (found.empty()) {
      // The null entry keeps m_series in step with m_ids, which FindSeries relies on. m_elements
      // gets no entry here, so its positions do not match the ids.
      m_series.emplace_back();
      continue;
    }
    // The first element found decides the type for the whole array.
    const int type = found.front()->GetDataType();
    const size_t curve = firstCurve + n;
    // Samples count back from the end, so X and Y of an XY curve need equal lengths to pair up.
    // With lengths 10 and 6, sample 0 would join element 9 of one with element 5 of the other.
    const uint32_t length = m_xy ? (curve < m_lengths.size() ? m_lengths[curve] : count) : m_capacity;
    const uint32_t foundCount = static_cast<uint32_t>(found.size());
    std::unique_ptr<ArraySeriesBase> series = ArraySeriesBase::Create(type, length, found, foundCount);
    if (!series) {
      KPN_LOG(kq::Logger::Log::Error, "GraphBlock") << "Unsupported array tag value type\n";
      // Leaves the constructor before any element is subscribed, so there is nothing to
      // unsubscribe.
      throw CGUIException("Unsupported array tag value type");
    }
    m_series.push_back(std::move(series));
    m_elements.push_back(std::move(found));
  }
}

// The first match wins: an id used for both Y and X yields the Y series, which is built first.
// Null means an unknown id or an array without found elements.
Trend::GraphDataSeries* GraphDataArray::FindSeries(uint32_t id, bool) {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return m_series[i].get();
  return nullptr;
}

void GraphDataArray::OnTagChanged(DataModel::DataAbs*) { RequestRefresh(); }

void GraphDataArray::RequestRefresh() {
  // Only the first change starts the timer; later ones are just counted, so a steady stream of
  // changes cannot keep postponing the refresh. Five changes within one period cause one refresh.
  if (m_pending == 0) StartAnimation(kRefreshPeriodMs);
  ++m_pending;
}

void GraphDataArray::OnRefreshTimer() {
  if (m_control) m_control->RefreshTimeRange();
  // Stopping makes the timer fire once per burst, and the zero count lets the next change start it
  // again.
  StopAnimation();
  m_pending = 0;
}

void GraphDataArray::AttachControl(Trend::GraphControlAbs* control, bool) {
  // A later call replaces the control to refresh but does not subscribe a second time. Without a
  // container no element is subscribed.
  m_control = control;
  if (m_subscribed || !m_container) return;
  for (const std::vector<Value*>& list : m_elements)
    for (Value* v : list) m_container->SubscribeTag(v, this);
  m_subscribed = true;
}

// Does nothing unless subscribed, so repeated calls are harmless; a later AttachControl subscribes
// again.
void GraphDataArray::DetachControl(Trend::GraphControlAbs*, bool) {
  if (!m_subscribed || !m_container) return;
  for (const std::vector<Value*>& list : m_elements)
    for (Value* v : list) m_container->UnsubscribeTag(v, this);
  m_subscribed = false;
}

}  // namespace Controls
}  // namespace KPN
