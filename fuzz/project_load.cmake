# The project-file reader (both file types) and the writer on what it read.
fl_add_fuzzer(project_load_fuzz project_load.cpp fl_model)
