function L = corpus_list(family)
%CORPUS_LIST  Names of the corpus instances of one family, smallest first.
%   L = corpus_list(family), family 'theta', 'thetaplus', 'biq' or 'fap'.
%   corpus_make(family, name) builds an instance; corpus_reference(family, name)
%   gives its stored reference value.
%   Graph names: C<n> odd cycle, P<q> Paley, K<n>_<k> Kneser, J<n>_<k> Johnson,
%   H<d>_<dist...> Hamming-distance graph, G<n>_<p*10>_s<seed> random G(n, p).
%   BIQ: b<n>_d<density*100>_s<seed>. FAP: f<n>_k<k>_<eq|in|mix>_s<seed>.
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
    case 'fap'
      L = {'f8_k2_mix_s1', 'f20_k2_in_s1', 'f20_k2_eq_s1', 'f30_k2_mix_s1', 'f30_k3_mix_s1', ...
           'f40_k4_eq_s1', 'f50_k4_mix_s1', 'f50_k6_in_s1', 'f60_k5_mix_s2', 'f80_k8_mix_s1', ...
           'f100_k4_mix_s1', 'f100_k4_mix_s2', 'f20_k2_eq_s1_merged', 'f30_k2_mix_s1_merged'};
    otherwise
      error('corpus_list: unknown family %s', family);
  end
end
