/*
 * Hands out floor item ids from one atomic counter that starts at 1 and can be restarted.
 */
#include "things/records.h"

#include <atomic>

namespace tinbrawl {

namespace {
std::atomic<uint32_t> floor_item_counter{1};
}  // namespace

uint32_t next_floor_item_id() {
  return floor_item_counter.fetch_add(1, std::memory_order_relaxed);
}

void restart_floor_item_ids() {
  floor_item_counter.store(1, std::memory_order_relaxed);
}

}  // namespace tinbrawl
