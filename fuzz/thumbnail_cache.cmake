# Entries of the shared thumbnail cache, as the image browser reads them.
fl_add_fuzzer(thumbnail_cache_fuzz thumbnail_cache_fuzz.cpp fl_ui)
