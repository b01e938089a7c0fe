# Two entry points for a fresh Debian 12 machine: both install what is missing first.
.PHONY: run test deps build clean fuzz

deps:
	bash scripts/instalar_dependencias.sh

run: deps
	bash scripts/rodar.sh

test: deps
	bash scripts/testar.sh

# Fuzz targets, each for SEGUNDOS seconds (default 300): make fuzz SEGUNDOS=3600
fuzz: deps
	bash scripts/fuzz.sh $(or $(SEGUNDOS),300)

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j 2

clean:
	rm -rf build build-san build-fuzz
