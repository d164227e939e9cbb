#pragma once
namespace mirthwick {
struct HostState {};
}  // namespace mirthwick
