# Developer targets; the package itself builds with R CMD INSTALL.
.PHONY: setup test valgrind sanitize check bench format

setup:
	bash tools/setup.sh

test:
	bash tools/test.sh

valgrind:
	bash tools/valgrind.sh

sanitize:
	bash tools/sanitize.sh

check:
	bash tools/check.sh

bench:
	bash bench/run.sh

format:
	clang-format -i src/*.h src/*.cpp src/*/*.h src/*/*.cpp
