// The in-place quicksort whose order of equal keys decides the order of
// colour table entries; any other sort would change the files written.
#pragma once

#include <utility>
#include <vector>

namespace tarnwick::gif {

// Sorts a[lo..hi]; before(x, y) tells whether x comes before y in the key order.
template <class T, class Before>
void QuickSort(std::vector<T>& a, int lo, int hi, Before before) {
  while (lo < hi) {
    int i = lo;
    int j = hi;
    const T pivot = a[static_cast<std::size_t>((lo + hi) / 2)];
    do {
      while (before(a[static_cast<std::size_t>(i)], pivot)) ++i;
      while (before(pivot, a[static_cast<std::size_t>(j)])) --j;
      if (i <= j) {
        std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSort(a, lo, j, before);
    lo = i;
  }
}

template <class T, class Before>
void QuickSort(std::vector<T>& a, Before before) {
  if (a.size() > 1) QuickSort(a, 0, static_cast<int>(a.size()) - 1, before);
}

}  // namespace tarnwick::gif
