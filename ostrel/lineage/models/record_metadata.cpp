/*
 * Keeps metadata in a counted body that several records may hold. Constructors allocate one unless
 * given an empty object, and edit() makes sure a body has a single holder before handing out its
 * value.
 */
#include "ostrel/lineage/models/record_metadata.hpp"

namespace ostrel::lineage {
namespace {

// A JSON null is empty too but is no object, so it gets a body and still reads as null.
bool is_empty_object(const Json& value) { return value.is_object() && value.empty(); }

Json& shared_empty_object() {
  static Json empty = Json::object();
  return empty;
}

}  // namespace

RecordMetadata::RecordMetadata(const Json& value) {
  if (!is_empty_object(value)) body_ = new Body(value);
}

RecordMetadata::RecordMetadata(Json&& value) {
  if (!is_empty_object(value)) body_ = new Body(std::move(value));
}

RecordMetadata& RecordMetadata::operator=(const RecordMetadata& other) noexcept {
  other.retain();
  release();
  body_ = other.body_;
  return *this;
}

RecordMetadata& RecordMetadata::operator=(RecordMetadata&& other) noexcept {
  if (this != &other) {
    release();
    body_ = std::exchange(other.body_, nullptr);
  }
  return *this;
}

const Json& RecordMetadata::empty_object() { return shared_empty_object(); }

Json& RecordMetadata::edit() {
  if (body_ == nullptr) {
    body_ = new Body(Json::object());
  } else if (body_->holders.load(std::memory_order_acquire) > 1) {
    // The value is copied before release() clears body_. With two holders, the old body drops to 1
    // and the new one starts at 1.
    Body* own = new Body(body_->value);
    release();
    body_ = own;
  }
  return body_->value;
}

Json& RecordMetadata::writable() {
  if (body_ == nullptr) return shared_empty_object();
  return edit();
}

void RecordMetadata::release() {
  // fetch_sub returns the count from before the subtraction, so 1 means the last holder.
  if (body_ && body_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete body_;
  body_ = nullptr;
}

}  // namespace ostrel::lineage
