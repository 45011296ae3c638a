#include <ogg/ogg.h>

#include <map>

#include "pcm_source.h"

namespace sound {

bool ogg_intact(File& file) {
    if (!file.seek(0)) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool intact = true, closed = false;
    std::map<long, long> next_page;  // of each logical stream, by serial number
    for (;;) {
        ogg_page page;
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got < 0) {  // bytes that are no page, or a page whose checksum fails
            intact = false;
        } else if (got == 0) {
            const long chunk = 1 << 16;
            char* buffer = ogg_sync_buffer(&sync, chunk);
            const std::size_t read = buffer != nullptr ? file.read(buffer, chunk) : 0;
            if (read == 0) break;
            ogg_sync_wrote(&sync, static_cast<long>(read));
        } else {
            const long serial = ogg_page_serialno(&page), number = ogg_page_pageno(&page);
            auto expected = next_page.find(serial);
            if (expected != next_page.end() && expected->second != number) intact = false;
            next_page[serial] = number + 1;
            closed = ogg_page_eos(&page) != 0;
        }
    }
    // A page begun but not ended: the file was cut short.
    if (sync.fill > sync.returned) intact = false;
    ogg_sync_clear(&sync);
    return intact && closed;
}

}  // namespace sound
