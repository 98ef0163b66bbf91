#include "solvers/start_vector.h"

#include <algorithm>
#include <cstdint>

#include "solvers/initial_vector_table.h"

namespace {

// Beyond the table the entries must not repeat it: a periodic start vector
// lies in the subspace of periodic vectors, which an operator can keep
// invariant, and the run would then never see the rest of the spectrum.
// Entry i is splitmix64 of a fixed seed plus i, so any entry is computed
// from its index alone. Any seed serves; iteration counts, and the last
// digits of results, depend on it as they do on the table. Restart vector r
// reads the indices from r * 2^32 on: the start vector's own indices stay
// below 2^31, so no two vectors share an entry.
const std::uint64_t start_vector_seed = 7;

std::uint64_t splitmix64(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The top 53 bits k give (2k + 1 - 2^53) / 2^53: an odd multiple of 2^-53,
// formed exactly, so never 0 and never +-1.
double generated_entry(std::uint64_t index) {
    const std::int64_t k = static_cast<std::int64_t>(splitmix64(start_vector_seed + index) >> 11);
    const std::int64_t odd = 2 * k + 1 - (std::int64_t(1) << 53);
    return static_cast<double>(odd) / 9007199254740992.0;  // 2^53
}

}  // namespace

void fill_start_vector(double* x, int n) {
    const int from_table = std::min(n, initial_vector_table_size);
    std::copy(initial_vector_table, initial_vector_table + from_table, x);
    for (int i = from_table; i < n; ++i) x[i] = generated_entry(static_cast<std::uint64_t>(i));
}

void fill_restart_vector(double* x, int n, int restart) {
    const std::uint64_t first = static_cast<std::uint64_t>(static_cast<unsigned>(restart)) << 32;
    for (int i = 0; i < n; ++i) x[i] = generated_entry(first + static_cast<std::uint64_t>(i));
}
