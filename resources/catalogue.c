/* Resource.so: embeds the catalogue that resbuild drew and exports it as one symbol. */
#ifndef FL_CATALOGUE_FILE
#error "FL_CATALOGUE_FILE names the catalogue built by resbuild"
#endif

__asm__(
    "    .section .rodata.fl_resources,\"a\",@progbits\n"
    "    .balign 16\n"
    "    .globl fl_resource_catalogue\n"
    "    .type fl_resource_catalogue, @object\n"
    "fl_resource_catalogue:\n"
    "    .incbin \"" FL_CATALOGUE_FILE "\"\n"
    "    .size fl_resource_catalogue, . - fl_resource_catalogue\n"
    "    .previous\n");
