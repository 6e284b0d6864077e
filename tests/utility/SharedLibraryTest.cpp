/*
 * Loads the system's math library and calls a function found in it, then checks that unknown,
 * empty and null names give a null symbol or an object that is not loaded.
 */
#include "utility/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using KPN::Utility::SharedLibrary;

TEST(SharedLibrary, LoadsAndLooksUpExports) {
  SharedLibrary math("libm.so.6");
  ASSERT_TRUE(math.IsLoaded());
  auto cosine = reinterpret_cast<double (*)(double)>(math.GetSymbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.GetSymbol(std::string("no_such_export_kvn")), nullptr);
  EXPECT_EQ(math.GetSymbol(""), nullptr);
  EXPECT_EQ(math.GetSymbol(static_cast<const char*>(nullptr)), nullptr);
}

TEST(SharedLibrary, NothingToLoad) {
  const char* none = nullptr;
  for (SharedLibrary* library :
       {new SharedLibrary(""), new SharedLibrary(none), new SharedLibrary("/no/such/folder/libkvn.so")}) {
    // Lookups on an object without a library must return null, and deleting it must work too.
    EXPECT_FALSE(library->IsLoaded());
    EXPECT_EQ(library->GetSymbol("cos"), nullptr);
    delete library;
  }
}
