#pragma once
// The deserialization factory: the products in which the runtime modes and
// the test tool differ while a project is loaded (driver library access,
// the start of the communications, the control/status set-up, the start of
// the tag services between processes).

#include "project/tags/PlexbuildAbs.h"

#include <boost/shared_ptr.hpp>

class ProjectAbs;

namespace KPN {
namespace DeSer {

class TagServicesAbs;

namespace Tag {

struct RegistrationContext;
struct TagSets;
class TagDefContainer;

class CommunicationsStarterAbs {
 public:
  virtual ~CommunicationsStarterAbs() = default;
  virtual void Start() = 0;
};

// Keeps the tag definitions for the services between processes.
class Q2QServiceStarter {
 public:
  Q2QServiceStarter();
  const boost::shared_ptr<TagDefContainer>& GetContainer() const { return m_container; }

 private:
  boost::shared_ptr<TagDefContainer> m_container;
};

}  // namespace Tag

class Factory {
 public:
  virtual ~Factory() = default;
  virtual void StartQ2QServices(const boost::shared_ptr<Tag::Q2QServiceStarter>& starter, TagServicesAbs& tags,
                                ProjectAbs& project) = 0;
  virtual boost::shared_ptr<Tag::PlexbuildAbs> CreatePlexbuild() = 0;
  virtual boost::shared_ptr<Tag::CommunicationsStarterAbs> CreateCommunicationsStarter(
      const Tag::RegistrationContext& context, Tag::TagSets& sets) = 0;
};

// The runtime's and the tool's factory: the real driver library; the
// runtime starts the communications' start-up work through the given
// starter maker, the tool (startCommunications false) does nothing.
class DeserializationFactory : public Factory {
 public:
  using StarterMaker = boost::shared_ptr<Tag::CommunicationsStarterAbs> (*)(const Tag::RegistrationContext&,
                                                                            Tag::TagSets&);
  explicit DeserializationFactory(StarterMaker makeStarter = nullptr) : m_makeStarter(makeStarter) {}
  void StartQ2QServices(const boost::shared_ptr<Tag::Q2QServiceStarter>&, TagServicesAbs&, ProjectAbs&) override {}
  boost::shared_ptr<Tag::PlexbuildAbs> CreatePlexbuild() override;
  boost::shared_ptr<Tag::CommunicationsStarterAbs> CreateCommunicationsStarter(const Tag::RegistrationContext& context,
                                                                               Tag::TagSets& sets) override;

 private:
  StarterMaker m_makeStarter;
};

}  // namespace DeSer
}  // namespace KPN
