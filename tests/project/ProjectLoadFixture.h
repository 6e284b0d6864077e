/*
 * Writes a generated project to a temporary directory, loads it and keeps what the load reported
 * for the test to check. Load writes the files and hands over to LoadWritten, which opens the
 * project file, builds the load parameters and runs LoadProject. Meanwhile system messages flow
 * into MessageRecorder, offered tags into RegistrationRecorder, and values into the store that
 * ValueOf reads. The kq manager and the list of message observers are reached through static calls
 * and outlive a test, so TearDown clears both.
 */
#pragma once
// Shared parts of the project-load tests: a value store with buckets, a
// recorder of system messages, a recorder of the descriptions offered to
// the communications, and a fixture that writes a project and loads it.

#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "project/tags/TagRegistrar.h"
#include "project/values/ValueStoreAbs.h"
#include "project/values/Value.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "utility/ShutDownError.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ProjectTest {

using Fixtures::TestValueStore;

struct Message {
  SystemMessage::ID id;
  std::string text;
};

class MessageRecorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    messages.push_back(Message{id, text});
  }
  // Compares the whole text, so a message that merely contains the wanted words does not count.
  bool Has(const std::string& text) const {
    for (const Message& m : messages)
      if (m.text == text) return true;
    return false;
  }
  std::string All() const {
    std::string all;
    for (const Message& m : messages) all += std::to_string(m.id) + ": " + m.text + "\n";
    return all;
  }
  std::vector<Message> messages;
};

// One line per offered description: "<comm> <kind> mode=<m> life=<l> ..."
// With keepEvery set, it also keeps the address bag of every so many
// offered simple tags, the first included, as a driver may.
class RegistrationRecorder : public KPN::DeSer::Tag::RegistrationObserverAbs {
 public:
  void OnTagOffered(std::uint8_t comm, const kq::Core::Tag::Description& tag, bool accepted) override {
    lines.push_back(std::to_string(comm) + " " + Describe(tag) + (accepted ? "" : " rejected"));
    // The order of the conditions matters: an unset keepEvery stops the test before the modulo
    // could divide by zero, and simpleOffered counts simple tags alone. With keepEvery = 2 the
    // offers 0, 2, 4 are kept; a rejected tag counts like an accepted one.
    if (keepEvery && tag.IsSimple() && simpleOffered++ % keepEvery == 0) kept.push_back(tag.GetAddressShared());
  }
  void OnRegistrationFinished(std::uint8_t comm) override { finished.push_back(comm); }
  static std::string Describe(const kq::Core::Tag::Description& tag) {
    std::string text;
    if (tag.IsSimple()) {
      text = "simple(mode=" + std::to_string(tag.GetRegistrationMode()) +
             " life=" + std::to_string(tag.GetLifeTimeCycle()) + ")";
    } else {
      // IsSimple does not tell an array from a structure; the visitor does, by which of its
      // methods Accept calls.
      struct Kind : kq::Core::Tag::DescriptionVisitor {
        std::string k;
        void VisitSimple(const kq::Core::Tag::Description&) override { k = "simple"; }
        void VisitArray(const kq::Core::Tag::Description&) override { k = "array"; }
        void VisitStruct(const kq::Core::Tag::Description&) override { k = "struct"; }
      } visitor;
      tag.Accept(visitor);
      text = visitor.k + "[";
      for (std::size_t i = 0; i < tag.GetElementCount(); ++i) text += (i ? "," : "") + Describe(*tag.GetElement(i));
      text += "]";
    }
    return text;
  }
  std::vector<std::string> lines;
  std::vector<std::uint8_t> finished;
  unsigned keepEvery = 0;
  unsigned simpleOffered = 0;
  std::vector<boost::shared_ptr<kq::TagAddressBag>> kept;
};

class ProjectLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = boost::make_shared<MessageRecorder>();
    SystemMessage::RegisterObserver(recorder);
  }
  void TearDown() override {
    // The parameters go while the manager still exists; file, store and project are members and
    // outlast Destroy.
    parameters.reset();
    kq::Manager::Destroy();
    SystemMessage::ClearObservers();
  }

  // Writes the project and runs the load; the result of LoadProject.
  bool Load(const Fixtures::ProjectWriter& writer, KPN::DeSer::LoadMode mode = KPN::DeSer::LoadMode::Tool,
            Fixtures::Break damage = Fixtures::Break::None) {
    writer.WriteTo(dir.Path(), damage);
    return LoadWritten(mode);
  }
  bool LoadWritten(KPN::DeSer::LoadMode mode = KPN::DeSer::LoadMode::Tool) {
    file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
    // A failed Open returns before parameters is set, so after a first load it is still null and
    // tagPart cannot be reached through it.
    if (!file->Open()) return false;
    parameters.reset(
        new KPN::DeSer::ProjectLoadParameters(dir.Path(), file->GetHeader(), file->GetReader(), factory, tags, mode));
    parameters->registrationObserver = &registrations;
    return KPN::DeSer::LoadProject(*parameters, project);
  }
  Value* ValueOf(std::uint32_t tagId) const { return store.GetValue(tagId); }

  Fixtures::TempDir dir;
  boost::shared_ptr<MessageRecorder> recorder;
  RegistrationRecorder registrations;
  // Declared before project, which takes its address, as store is before tags. Members die in
  // reverse order, so parameters goes before the file, factory and tags it was built from.
  int runtimeMode = 0;
  Project project{false, false, false, false, &runtimeMode};
  TestValueStore store;
  KPN::DeSer::TagServicesNull tags{&store};
  KPN::DeSer::DeserializationFactory factory;
  std::unique_ptr<KPN::DeSer::ProjectFile> file;
  std::unique_ptr<KPN::DeSer::ProjectLoadParameters> parameters;
};

}  // namespace ProjectTest
