# The two everyday commands: `make play` and `make test`. Both set up the machine first.
JOBS ?= $(shell nproc)
CI ?=
WERROR := $(if $(CI),ON,OFF)

.PHONY: setup play test bench bench-scene bench-game bench-scale sounds pictures game-content fight-replay check-replay asan fuzz clean

setup:
	@bash scripts/setup

build/release/build.ninja:
	cmake --preset release -DWILDPAW_WERROR=$(WERROR) >/dev/null

build/debug/build.ninja:
	cmake --preset debug -DWILDPAW_WERROR=$(WERROR) >/dev/null

play: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target wildpaw
	./build/release/app/wildpaw $(ARGS)

test: setup build/debug/build.ninja
	cmake -S . -B build/debug -DWILDPAW_WERROR=$(WERROR) >/dev/null
	cmake --build build/debug -j $(JOBS)
	cd build/debug && ctest -j $(JOBS) --output-on-failure --timeout 600

bench: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" $(ARGS); done

# The whole-engine benchmark: N wandering, sensing creatures, frame by frame.
bench-scene: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target bench_scene
	./build/release/bench/engine/bench_scene $(ARGS)

# The game benchmark: the shipped game scene with 1,000 creatures, all on and with the player roaming.
bench-game: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target bench_game
	./build/release/bench/game/bench_game $(ARGS)

# Both benchmarks from 100 to 10,000 creatures on one core (BENCH_CORE), gathered in one table with
# the growth exponents. Wall and CPU time per frame: on a shared core the CPU time is the fairer figure.
BENCH_CORE ?= 0
SCALE_COUNTS ?= 100,1000,5000,10000
SCALE_ARGS ?= --seeds=1,2 --warmup=200 --frames=500 --quiet
bench-scale: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target bench_scene bench_game
	@{ taskset -c $(BENCH_CORE) ./build/release/bench/engine/bench_scene --spread=$(SCALE_COUNTS) --crowded= $(SCALE_ARGS); \
	   taskset -c $(BENCH_CORE) ./build/release/bench/game/bench_game --creatures=$(SCALE_COUNTS) --only=on $(SCALE_ARGS); \
	 } 2>/dev/null | awk -f bench/scale-table.awk

# Regenerates the synthesised clips under content/sounds; commit them together with the recipe change.
sounds: setup build/debug/build.ninja
	cmake --build build/debug -j $(JOBS) --target sfxgen
	./build/debug/tools/sfxgen/sfxgen content

# Regenerates the interface pictures under content/pictures; commit them together with the recipe change.
pictures: setup build/debug/build.ninja
	cmake --build build/debug -j $(JOBS) --target picgen
	./build/debug/tools/picgen/picgen content

# Records the replay test's fight anew; commit it and its hash with the reason for the change.
fight-replay: setup build/debug/build.ninja
	cmake --build build/debug -j $(JOBS) --target make_fight_replay
	./build/debug/tests/app/make_fight_replay tests/app/replays/fight.replay tests/app/replays/fight.hash

# Regenerates the game scene and its templates, then places the creatures with the
# region spawners; commit them together with the table change.
game-content: setup build/debug/build.ninja
	cmake --build build/debug -j $(JOBS) --target make_game_content wildpaw-author
	./build/debug/tools/gamecontent/make_game_content content
	./build/debug/app/wildpaw-author spawn --scene game --seed 14 --content content  # gamecontent::kSpawnSeed

# One world in four builds: g++ and clang, Debug and Release, each replays the
# stored fight to its stored hash, and ten minutes of autoplay from one seed end
# on one world hash in all four. Prints a table of the hashes; exit 1 when any differs.
REPLAY_BUILDS := gcc-debug gcc-release clang-debug clang-release
REPLAY_SEED ?= 11
REPLAY_SECONDS ?= 600
check-replay: setup
	@set -e; for b in $(REPLAY_BUILDS); do \
	  case $$b in gcc-*) cc=gcc cxx=g++ ;; *) cc=clang cxx=clang++ ;; esac; \
	  case $$b in *-debug) type=Debug ;; *) type=Release ;; esac; \
	  [ -f build/replay-$$b/build.ninja ] || CC=$$cc CXX=$$cxx cmake -S . -B build/replay-$$b -G Ninja \
	    -DCMAKE_BUILD_TYPE=$$type -DWILDPAW_TESTS=OFF -DWILDPAW_BENCH=OFF >/dev/null; \
	  echo "building $$b"; cmake --build build/replay-$$b -j $(JOBS) --target wildpaw >/dev/null; \
	done
	@stored=$$(cat tests/app/replays/fight.hash); first=; bad=0; \
	printf '%-14s %-18s %s\n' build "fight (stored $$stored)" "autoplay $(REPLAY_SECONDS) s, seed $(REPLAY_SEED)"; \
	for b in $(REPLAY_BUILDS); do \
	  exe=build/replay-$$b/app/wildpaw; \
	  fight=$$($$exe --headless --replay tests/app/replays/fight.replay | sed -n 's/.*world hash //p'); \
	  auto=$$($$exe --headless --autoplay --seconds $(REPLAY_SECONDS) --seed $(REPLAY_SEED) --host none \
	          | sed -n 's/.*world hash //p'); \
	  printf '%-14s %-18s %s\n' $$b "$$fight" "$$auto"; \
	  [ -n "$$first" ] || first=$$auto; \
	  if [ "$$fight" != "$$stored" ] || [ -z "$$auto" ] || [ "$$auto" != "$$first" ]; then bad=1; fi; \
	done; \
	if [ $$bad = 0 ]; then echo "check-replay: every build gives the same world"; \
	else echo "check-replay: the builds disagree"; exit 1; fi

asan: setup
	cmake --preset asan >/dev/null
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest -j $(JOBS) --output-on-failure --timeout 900

# Fuzzes scene files of every component type of the engine and the game (built
# and stepped) for FUZZ_SECONDS with clang's libFuzzer. Seeds: content/'s scenes
# and templates, one scene per component type and tests/fuzz/corpus/engine_scene; what it learns stays
# in build/fuzz/corpus, and a crash leaves its input in build/fuzz/.
FUZZ_SECONDS ?= 60
FUZZ_DIR := build/fuzz
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DWILDPAW_FUZZ=ON -DWILDPAW_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_engine_scene
	rm -rf $(FUZZ_DIR)/seeds && mkdir -p $(FUZZ_DIR)/seeds $(FUZZ_DIR)/corpus
	find content -name '*.json' -path '*/scenes/*' -exec cp {} $(FUZZ_DIR)/seeds/ \;
	find content -name '*.json' -path '*/templates/*' -exec sh -c \
		'printf "{\"objects\": [%s]}" "$$(cat "$$1")" > "$(FUZZ_DIR)/seeds/template_$$(basename "$$1")"' _ {} \;
	WILDPAW_FUZZ_SEEDS=$(FUZZ_DIR)/seeds $(FUZZ_DIR)/tests/fuzz/fuzz_engine_scene -max_total_time=$(FUZZ_SECONDS) \
		-timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(ARGS) \
		$(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds tests/fuzz/corpus/engine_scene

clean:
	rm -rf build
