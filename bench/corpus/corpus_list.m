function L = corpus_list(family, set)
%CORPUS_LIST  Names of the corpus instances of one family, smallest first.
%   L = corpus_list(family), family 'theta', 'thetaplus', 'biq', 'fap' or 'maxcut': the
%   standard corpus (the benchmark's tables and totals).
%   L = corpus_list(family, 'wide'): the wider corpus of other instance
%   classes and cost scales (robustness runs); corpus_list(family, 'all') both.
%   corpus_make(family, name) builds an instance; corpus_reference(family, name)
%   gives its stored reference value.
%   Graph names: C<n> odd cycle, P<q> Paley, K<n>_<k> Kneser, J<n>_<k> Johnson,
%   T<n> triangular (J(n, 2)), H<d>_<dist...> Hamming-distance graph,
%   G<n>_<p*10>_s<seed> random G(n, p), circ<n>_<s...> circulant on Z_n with
%   connection set +-s, M<k> Mycielski, Q<r>_<c> queen, grid<r>_<c>,
%   torus<r>_<c>, reg<n>_<d>_s<seed> random d-regular, geo<n>_<r*100>_s<seed>
%   random geometric (unit disk in the unit square), pow<n>_<k>_s<seed>
%   preferential attachment (k edges per new vertex), clebsch, shrikhande,
%   schlafli, schlaflic (its complement), hub_<graph> (one more vertex joined
%   to all), iso<i>_<graph> (i isolated vertices added).
%   BIQ: b<n>_d<density*100>_s<seed>; mc<r>_<c>_s<seed> max-cut of the r-by-c
%   torus with weights +-1. FAP: f<n>_k<k>_<eq|in|mix|tri|trix>_s<seed>[_w<W>]
%   (costs 1..W, default 10; tri, trix: an equality k-clique). A BIQ or FAP
%   name with _x<s> at the end has C times s; _merged: equality pairs merged out.
%   Max-cut: a graph name above with weights 1 (C<n>, K5_2, torus<r>_<c>,
%   G<n>_<p*10>_s<seed>); mc<r>_<c>_s<seed> the r-by-c torus with weights +-1
%   (as the G-set's toroidal graphs), pm<n>_<p*100>_s<seed> G(n, p) with
%   weights +-1 (as G6..G10), rw<n>_<p*100>_s<seed> G(n, p) with integer
%   weights 1..10.
  if nargin < 2, set = 'standard'; end
  switch set
    case 'standard'
      L = standard(family);
    case 'wide'
      L = wide(family);
    case 'all'
      L = [standard(family), wide(family)];
    otherwise
      error('corpus_list: unknown set %s', set);
  end
end

function L = standard(family)
  switch family
    case 'theta'
      L = {'C7', 'K5_2', 'K7_2', 'C21', 'P29', 'K7_3', 'J7_3', 'G50_1_s1', 'G50_5_s1', ...
           'G50_9_s1', 'C51', 'P61', 'K9_3', 'C101', 'P101', 'G100_1_s1', 'G100_5_s1', ...
           'G100_9_s1', 'J9_4', 'H7_5_6', 'C201', 'P197', 'G200_1_s1', 'G200_5_s1', ...
           'G200_9_s1', 'K10_4', 'H8_1', 'H8_3_4', 'G400_1_s1', 'G400_9_s1', 'H9_8'};
    case 'thetaplus'
      L = {'C7', 'K7_2', 'C21', 'P29', 'K7_3', 'J7_3', 'G50_1_s1', 'G50_5_s1', 'G50_9_s1', ...
           'C51', 'P61', 'C101', 'G100_1_s1', 'G100_5_s1', 'G100_9_s1', 'H7_5_6', ...
           'G200_9_s1', 'H8_3_4', 'G400_9_s1'};
    case 'biq'
      L = {'b12_d100_s1', 'b20_d50_s1', 'b41_d50_s3', 'b50_d10_s1', 'b60_d50_s1', ...
           'b80_d100_s1', 'b100_d10_s1', 'b100_d50_s1', 'b250_d10_s1'};
    case 'maxcut'
      L = {'C21', 'K5_2', 'torus5_7', 'mc6_8_s1', 'G50_1_s1', 'pm60_20_s1', 'rw60_30_s1', ...
           'torus6_8', 'torus9_11', 'mc10_10_s2', 'G100_5_s1', 'rw100_10_s1', 'pm150_6_s1', ...
           'mc14_14_s1', 'rw200_5_s2'};
    case 'fap'
      L = {'f8_k2_mix_s1', 'f20_k2_in_s1', 'f20_k2_eq_s1', 'f30_k2_mix_s1', 'f30_k3_mix_s1', ...
           'f40_k4_eq_s1', 'f50_k4_mix_s1', 'f50_k6_in_s1', 'f60_k5_mix_s2', 'f80_k8_mix_s1', ...
           'f100_k4_mix_s1', 'f100_k4_mix_s2', 'f20_k2_eq_s1_merged', 'f30_k2_mix_s1_merged'};
    otherwise
      error('corpus_list: unknown family %s', family);
  end
end

function L = wide(family)
  scales = {'_x1e-12', '_x1e-6', '_x1e6', '_x1e12'};
  scaled = @(names) flat(cellfun(@(b) strcat(b, scales), names, 'UniformOutput', false));
  switch family
    case 'theta'
      L = {'M4', 'shrikhande', 'clebsch', 'P13', 'K6_2', 'P17', 'iso5_C21', 'schlafli', ...
           'schlaflic', 'Q5_5', 'T8', 'torus5_7', 'P37', 'circ41_1_3_9', 'P41', 'M5', ...
           'M6', 'grid6_8', 'torus6_8', 'iso20_P29', 'P53', 'K8_3', 'Q7_7', 'hub_C49', 'hub_C59', ...
           'hub_G59_5_s2', 'reg60_3_s1', 'iso10_G50_5_s2', 'circ61_1_5_11_20', 'torus7_9', ...
           'T12', 'M7', 'hub_G99_1_s2', 'Q10_10', 'grid10_10', 'reg100_4_s1', 'P109', ...
           'K10_3', 'T20', 'reg200_5_s1', 'circ301_1_2_7_50_100', 'K11_4', ...
           'geo100_20_s1', 'geo150_15_s2', 'geo120_25_s3', 'pow100_2_s1', 'pow150_3_s2', ...
           'circ61_1_2_3_4_5_6_7_8_9_10_11_12', 'circ80_1_3_5_7_9_11_13_15_17_19', ...
           'G120_9_s1', 'G150_7_s2'};
    case 'thetaplus'
      L = {'M4', 'shrikhande', 'clebsch', 'iso5_C21', 'schlafli', 'schlaflic', 'T8', ...
           'torus5_7', 'P37', 'circ41_1_3_9', 'M5', 'M6', 'grid6_8', 'K8_3', 'Q7_7', ...
           'hub_C49', 'hub_C59', 'hub_G59_5_s2', 'reg60_3_s1', 'iso10_G50_5_s2', 'torus7_9', ...
           'T12', 'M7', 'reg100_4_s1', 'K10_3', 'circ301_1_2_7_50_100', 'geo100_20_s1', ...
           'pow100_2_s1'};
    case 'biq'
      L = [{'mc5_5_s1', 'b30_d100_s2', 'b45_d30_s4', 'mc6_8_s1', 'mc6_8_s2', 'mc6_8_s4', ...
            'mc8_8_s2', 'b70_d20_s5', 'b80_d30_s2'}, scaled({'b20_d50_s1', 'b30_d100_s2', 'mc6_8_s1'})];
    case 'fap'
      L = [{'f30_k3_in_s3_w1', 'f30_k3_tri_s1', 'f30_k3_tri_s1_merged', 'f20_k3_trix_s2', ...
            'f40_k2_mix_s2', 'f40_k2_mix_s2_merged', 'f40_k3_in_s2_w1000000', ...
            'f60_k2_eq_s3', 'f60_k2_eq_s3_merged', 'f50_k4_mix_s3_w1000000', ...
            'f60_k5_mix_s4_w1'}, scaled({'f30_k3_mix_s1', 'f40_k3_in_s2_w1000000'})];
    case 'maxcut'
      L = scaled({'mc6_8_s1', 'rw60_30_s1'});
    otherwise
      error('corpus_list: unknown family %s', family);
  end
end

function c = flat(c)
  c = [c{:}];
end
