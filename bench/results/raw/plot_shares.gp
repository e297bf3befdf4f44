set terminal pngcairo size 1000,600
set output '/work/wt-bench/bench/results/profile_shares.png'
set style data histograms
set style histogram rowstacked
set style fill solid 0.8 border -1
set boxwidth 0.7
set yrange [0:100]
set ylabel 'share of iteration time (%)'
set xtics rotate by -30
set key outside right
set title 'Where an iteration''s time goes'
plot '/work/wt-bench/bench/results/raw/plot_shares.dat' using 2:xtic(1) title 'dsyevx', '' using 3 title 'dsyrk', '' using 4 title 'other'
