// A generated project loaded the way tagprobe loads it (its module
// factory, its project loader, the real tag services and value store), and
// the one-line form in which the benchmark programs print their figures.
// Shared by the tool and the project-load benchmarks.
#pragma once

#include "tool/Factory.h"
#include "tool/ProjectLoader.h"
#include "tool/TestRunner.h"

#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "utility/WorkQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Bench {

// "<name>: <ratio> (ours <v> <unit>, baseline <v> <unit>) target <op> <n>",
// the ratio being ours over the baseline.
inline void PrintFigure(const std::string& name, double ours, double baseline, const char* unit,
                        const char* baselineUnit, const char* op, double target) {
  std::printf("%s: %.2f (ours %.1f %s, baseline %.1f %s) target %s %g\n", name.c_str(), ours / std::max(baseline, 1e-9),
              ours, unit, baseline, baselineUnit, op, target);
}

inline void PrintFigure(const std::string& name, double ours, double baseline, const char* unit, const char* op,
                        double target) {
  PrintFigure(name, ours, baseline, unit, unit, op, target);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Tags of mixed types on four simulated communications; every tenth tag
// has no communication. The first 65,535 communication tags carry names
// (the most a table of tag names holds).
inline void WriteProject(const std::string& dir, unsigned tagCount, bool names) {
  Fixtures::ProjectWriter w("bench");
  for (unsigned c = 0; c < 4; ++c) w.AddCommunication(Fixtures::Communication{});
  static const std::uint8_t codes[] = {Fixtures::CodeInt16,  Fixtures::CodeFloat,  Fixtures::CodeBool,
                                       Fixtures::CodeUInt32, Fixtures::CodeDouble, Fixtures::CodeString};
  unsigned named = 0;
  for (unsigned i = 0; i < tagCount; ++i) {
    Fixtures::TagSpec t;
    t.code = codes[i % sizeof codes];
    if (i % 10 == 9) {
      w.AddTag(t);
      continue;
    }
    w.SetTagNames(names && named < 65535);
    if (names && named < 65535) ++named;
    // Read and written by the project (communication options 0x09).
    w.AddCommTag(std::uint8_t(i % 4), "Tag" + std::to_string(i), t, 0x09);
  }
  w.WriteTo(dir);
}

// One load of a written project through the tool's loader; Unload ends the
// communications before the project, as the tool does.
class ToolProject {
 public:
  // The facade and the deserialization factory exist before the load,
  // as the tool's boot makes them.
  explicit ToolProject(const std::string& dir)
      : m_dir(dir),
        m_deserialization(m_factory.CreateDeserializationFactory()),
        m_project(new Project(false, false, false, false, &m_mode)) {}
  ~ToolProject() { Unload(); }

  // The project file opened and the project loaded into the facade.
  bool Load() {
    TagProbe::ProjectLoader::Hooks hooks;
    hooks.createConfiguration = [this](ProjectAbs& p, const std::string& name) {
      m_configuration = m_factory.CreateConfiguration(p, name);
      return m_configuration;
    };
    m_file.reset(new KPN::DeSer::ProjectFile(m_dir, ""));
    if (!m_file->Open()) return false;
    m_loader.reset(new TagProbe::ProjectLoader);
    return m_loader->Load(m_dir, m_file->GetHeader(), m_file->GetReader(), *m_deserialization, *m_project, hooks);
  }

  // The tear-down in the tool's order; each step may be taken alone, in
  // this order, and Unload does what is left.
  void ReleaseTagPart() {
    m_loader.reset();
    Tag::CommunicationAccess::Instance().SetNumCommunications(0);
  }
  void EndCommunications() { kq::Manager::Destroy(); }
  void Unload() {
    ReleaseTagPart();
    EndCommunications();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    m_file.reset();
    m_project.reset();
    m_configuration.reset();
    m_deserialization.reset();
    ValueManager::Destroy();
    TagProbe::TestRunner::ResetCommunicationTable();
  }

  Project& GetProject() { return *m_project; }
  const std::string& GetPath() const { return m_dir; }

 private:
  std::string m_dir;
  int m_mode = 0;
  TagProbe::Factory m_factory;
  boost::shared_ptr<KPN::DeSer::Factory> m_deserialization;
  boost::shared_ptr<ConfigAbs> m_configuration;
  std::unique_ptr<Project> m_project;
  std::unique_ptr<KPN::DeSer::ProjectFile> m_file;
  std::unique_ptr<TagProbe::ProjectLoader> m_loader;
};

}  // namespace Bench
