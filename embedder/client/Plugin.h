#pragma once

namespace exam::embedder {

// Base of plugin objects; a registrar owns its plugins.
class Plugin
{
public:
    virtual ~Plugin() = default;
};

} // namespace exam::embedder
