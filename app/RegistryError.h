#pragma once

#include <stdexcept>
#include <string>

// Raised when a registry value exists but holds another type than the read expects.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
