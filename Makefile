# Entry points for a fresh Debian 12 machine: each installs what is missing first.
.PHONY: run test package windows fuzz deps build clean

deps:
	bash scripts/instalar_dependencias.sh

run: deps
	bash scripts/rodar.sh

test: deps
	bash scripts/testar.sh

# The Debian package, from the normal build: build/clinica-desktop_<version>_<arch>.deb
package: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINICA_WERROR=ON
	cmake --build build -j 2 --target package

# Both programs for Windows (mingw-w64, tested under Wine) and their installer:
# build-windows/clinica-desktop-<version>-win64.exe (see docs/windows.md).
windows:
	WINDOWS_PREFIXO="$(WINDOWS_PREFIXO)" bash scripts/windows.sh

# Fuzz targets, each for SEGUNDOS seconds (default 300): make fuzz SEGUNDOS=3600
fuzz: deps
	bash scripts/fuzz.sh $(or $(SEGUNDOS),300)

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINICA_UNIDADE_SO_SANITIZERS=OFF
	cmake --build build -j 2

clean:
	rm -rf build build-san build-fuzz
