# Two entry points for a fresh Debian 12 machine: both install what is missing first.
.PHONY: run test deps build clean

deps:
	bash scripts/instalar_dependencias.sh

run: deps
	bash scripts/rodar.sh

test: deps
	bash scripts/testar.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j 2

clean:
	rm -rf build build-san
