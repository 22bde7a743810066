#pragma once

// Byte helpers shared by the K3D message tests.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace k3dtest
{

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Upper-case hex pairs separated by spaces, so a failing comparison shows the wire bytes.
inline std::string Hex(const std::string& bytes)
{
    std::string text;
    char pair[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        text += pair;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace k3dtest
