#pragma once
// Values grouped by a small integer key, each group one stretch of a single
// array: what a vector of lists per node gives, without a heap block per
// node.
#include <span>
#include <vector>

namespace varuno {

template <class T>
class Buckets {
 public:
  // `each(add)` calls add(key, value) for every value, keys in [0, keys);
  // it is called twice (to count, then to fill) and must add the same
  // values both times. A group keeps its values in the order they came.
  template <class Each>
  Buckets(int keys, const Each& each) : begin_(keys + 1, 0) {
    each([&](int key, const T&) { ++begin_[key + 1]; });
    for (int k = 0; k < keys; ++k) begin_[k + 1] += begin_[k];
    values_.resize(begin_[keys]);
    std::vector<int> next(begin_.begin(), begin_.end() - 1);
    each([&](int key, const T& value) { values_[next[key]++] = value; });
  }

  std::span<const T> operator[](int key) const {
    return {values_.data() + begin_[key], values_.data() + begin_[key + 1]};
  }

 private:
  std::vector<int> begin_;
  std::vector<T> values_;
};

}  // namespace varuno
