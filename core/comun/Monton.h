#pragma once

// How the process's heap hands memory back to the system (glibc's allocator; elsewhere nothing).
namespace Monton {

// The thresholds the program runs with: a block of 2 MB or more gets pages of its own, and freed
// memory at the heap's top goes back to the system once there are 4 MB of it. glibc starts at
// 128 kB and only raises them after large blocks come and go, so until then every script-sized
// buffer (the imported text, its records, a page of the PDF) gave its pages back when freed and
// the next one took them anew from the kernel, one page fault each. The 4 MB kept are the price.
void ponerUmbrales();

// Returns the heap's spare memory to the system now, whatever the thresholds.
void devolverSobrante();

} // namespace Monton
