# Cross toolchain for 64-bit Arm Linux (aarch64-linux-gnu): Debian's cross compilers, with the arm64
# libraries installed beside the amd64 ones (multiarch; scripts/install-deps). CMake finds the target's
# libraries and CMake packages in the machine's /usr/lib/aarch64-linux-gnu by the compiler's library
# architecture; Qt's moc, rcc and uic are the machine's own (qt6-base-dev-tools, one for every architecture).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The target's pkg-config reads the arm64 .pc files only.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the target")

# Debian's name of the architecture: the package's and the tests' (tests/install).
set(CLASSDEVS_DEBIAN_ARCH arm64)

# CTest runs the test programs under user-mode QEMU. It is named here rather than left to the kernel,
# which may have no binfmt_misc handler for arm64 programs. -L /: the arm64 dynamic loader and libraries
# are this machine's own. Without QEMU the emulator keeps Debian's path: the tests then fail loudly.
find_program(CLASSDEVS_QEMU_AARCH64 qemu-aarch64)
if(CLASSDEVS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLASSDEVS_QEMU_AARCH64} -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L /)
endif()
