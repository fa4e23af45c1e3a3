# The layout-file reader.
fl_add_fuzzer(model_layout_fuzz model_layout.cpp fl_model)
