// One visitor made of several lambdas, for std::visit over a variant.
#pragma once

namespace prn {

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace prn
