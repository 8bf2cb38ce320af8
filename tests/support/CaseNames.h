// Names for parameterised cases, so that a failing case reads as what it is
// and keeps its name from run to run.
#pragma once

#include <gtest/gtest.h>

#include <string>

// For a case record with a name field.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

// For the storage flag of the library's images: shareable memory or heap.
inline std::string StorageName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Mapping" : "Heap";
}
