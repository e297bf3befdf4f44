set terminal pngcairo size 900,600
set output '/work/wt-bench/bench/results/time_thetaplus.png'
set logscale xy
set xlabel 'n'
set ylabel 'wall seconds'
set title 'thetaplus: time against n (median)'
set key left top
set grid
plot '/work/wt-bench/bench/results/raw/plot_thetaplus_ozmirel-1e-04_1.dat' using 1:2 with linespoints lw 2 lc rgb '#1b9e77' dt 1 pt 6 title 'ozmirel-1e-04, p=0.1', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_ozmirel-1e-04_2.dat' using 1:2 with linespoints lw 2 lc rgb '#1b9e77' dt 2 pt 8 title 'ozmirel-1e-04, p=0.5', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_ozmirel-1e-06_1.dat' using 1:2 with linespoints lw 2 lc rgb '#386cb0' dt 1 pt 6 title 'ozmirel-1e-06, p=0.1', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_ozmirel-1e-06_2.dat' using 1:2 with linespoints lw 2 lc rgb '#386cb0' dt 2 pt 8 title 'ozmirel-1e-06, p=0.5', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_csdp_1.dat' using 1:2 with linespoints lw 2 lc rgb '#e6ab02' dt 1 pt 6 title 'csdp, p=0.1', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_csdp_2.dat' using 1:2 with linespoints lw 2 lc rgb '#e6ab02' dt 2 pt 8 title 'csdp, p=0.5', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_sdpa_1.dat' using 1:2 with linespoints lw 2 lc rgb '#d95f02' dt 1 pt 6 title 'sdpa, p=0.1', \
  '/work/wt-bench/bench/results/raw/plot_thetaplus_sdpa_2.dat' using 1:2 with linespoints lw 2 lc rgb '#d95f02' dt 2 pt 8 title 'sdpa, p=0.5'
