# Gathers the benchmarks' "scale" rows into one table with each row set's growth exponent.
# Row: scale <bench> <config> <creatures> <mean ms> <cpu ms> <KB per creature>
$1 == "scale" {
    key = $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++sets] = key }
    n = ++count[key]
    N[key, n] = $4; wall[key, n] = $5; cpu[key, n] = $6; kb[key, n] = $7
}
function slope(key, col,    i, x, y, sx, sy, sxx, sxy, m) {
    m = 0
    for (i = 1; i <= count[key]; ++i) {
        y = col == "wall" ? wall[key, i] : cpu[key, i]
        if (N[key, i] <= 0 || y <= 0) continue
        x = log(N[key, i]); y = log(y)
        sx += x; sy += y; sxx += x * x; sxy += x * y; ++m
    }
    if (m < 2 || m * sxx - sx * sx == 0) return "-"
    return sprintf("%.2f", (m * sxy - sx * sy) / (m * sxx - sx * sx))
}
END {
    printf "%-20s %9s %10s %10s %11s %9s\n", "benchmark", "creatures", "wall ms", "cpu ms", "us/cr (cpu)", "KB/cr"
    for (s = 1; s <= sets; ++s) {
        key = order[s]
        for (i = 1; i <= count[key]; ++i)
            printf "%-20s %9d %10.3f %10.3f %11.2f %9.2f\n", key, N[key, i], wall[key, i], cpu[key, i],
                   cpu[key, i] * 1000 / N[key, i], kb[key, i]
        printf "%-20s growth: N^%s wall, N^%s cpu (target <= 1.1)\n", key, slope(key, "wall"), slope(key, "cpu")
    }
}
