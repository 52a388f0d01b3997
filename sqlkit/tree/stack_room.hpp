#pragma once
// Whether the calling thread's stack is nearly used up: recursive readers and writers of trees
// stop with their own error there, whatever their level count allows, since a level takes
// several times more stack in a sanitizer build and threads may have small stacks.

namespace sqlkit {

// True once the caller's frame lies in the last quarter of its thread's stack (at most 1 MB
// of it), which stays free for what runs below.
bool stack_nearly_full();

}  // namespace sqlkit
