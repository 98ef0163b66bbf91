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
	rm -rf .check && mkdir .check && cd .check && R CMD build .. && \
	    _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual Tolvane_*.tar.gz

bench:
	bash bench/run.sh

format:
	clang-format -i src/*.h src/*.cpp src/*/*.h src/*/*.cpp
