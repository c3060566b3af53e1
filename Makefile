# The two commands a newcomer needs; both prepare the machine first (see scripts/preparar.sh).
.PHONY: run test build bench formato

build:
	./scripts/preparar.sh

run: build
	./build/dev/app/tavorline-dravelin

test: build
	cd build/dev && ctest --output-on-failure -j4 --timeout 300

bench: build
	./scripts/bancos.sh

formato:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
