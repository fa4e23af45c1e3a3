# The background-set package reader and import.
fl_add_fuzzer(package_import_fuzz package_import.cpp fl_model)
