#pragma once

// What the particle tests share: a reporter that keeps what it was told, and a system made
// from effect text with its particles' floats at hand.

#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TLuaParticleSystem.h"
#include "core/sprites/particles/TParticleCollection.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TS50
{

class CollectingReporter : public TFailure
{
public:
    CollectingReporter() { SetFailureReporter(this); }
    ~CollectingReporter() override { SetFailureReporter(nullptr); }

    void Report(const TString& message, int line, const TString& sourceFile) override
    {
        reports.push_back(std::string(sourceFile.CStr()) + "(" + std::to_string(line) +
                          "): " + message.CStr());
    }
    void Message(const TString& text) override { messages.push_back(text.CStr()); }

    bool Saw(const std::string& part) const
    {
        for (const std::string& report : reports)
            if (report.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> reports;
    std::vector<std::string> messages;
};

// A system running the effect text.
inline std::unique_ptr<TLuaParticleSystem> MakeSystem(const std::string& effect)
{
    auto system = std::make_unique<TLuaParticleSystem>();
    EXPECT_TRUE(system->Load(effect.c_str()));
    return system;
}

// The floats of the live particles, newest first.
inline std::vector<std::vector<float>> LiveParticles(const TLuaParticleSystem& system)
{
    std::vector<std::vector<float>> particles;
    const TParticleCollection& collection = system.GetCollection();
    for (int i = collection.First(); i != TParticleCollection::kEnd; i = collection.Next(i))
    {
        const float* block = collection.Block(i);
        particles.emplace_back(block, block + collection.GetFloatsPerParticle());
    }
    return particles;
}

} // namespace TS50
